// The ribbon's state rules as a table: window members, module parameters and panel answers in,
// Visible / Enabled / Checked / Caption of the named control out; and where a click goes.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "host/RibbonRules.h"
#include "platform/ui/RibbonModel.h"

using document::RibbonClick;
using document::RibbonControlState;
using document::RibbonWindowFacts;

namespace {

// Panels and parameters of a fake window. A panel not in `panels` is one the window does not carry.
class FakeSources : public document::RibbonRuleSources {
public:
    // Numeric parameters by key. A key that a case leaves out reads 0.
    std::map<std::string, std::int32_t> numbers;
    // Text parameters by key. A key left out reads "0", the same text the real getter gives for a
    // missing key, so rules must treat "0" as not configured.
    std::map<std::string, std::string> texts;
    std::map<std::int32_t, bool> visiblePanels;  // by Tag
    std::map<std::string, bool> members;         // "ucGeneral.GridHasRows"
    // Three states: true, false, or no answer. With no answer, the edit-group control keeps the
    // Checked it came with.
    std::optional<bool> editGroup;
    // When true, a cancelled document is offered "Cancelar ante el SAT" instead of "Reactivar".
    // The other cancel cases leave it without an answer.
    std::optional<bool> onlyInBooks;
    // The refresh flag that a rule last handed to panelMember, kept so that a test can see it
    // arrived. It stays empty while rules pass no flag.
    std::optional<bool> lastRefresh;

    // The map is keyed by std::string, so the view is copied for the lookup. Unlike the real
    // collection, this one compares case and adds nothing on a miss.
    std::int32_t numericParameter(std::string_view key) override {
        auto it = numbers.find(std::string(key));
        return it == numbers.end() ? 0 : it->second;
    }
    // The return type allows for no answer, but this fake always gives a text: the stored one or
    // "0".
    std::optional<std::string> parameterValue(std::string_view key) override {
        auto it = texts.find(std::string(key));
        return it == texts.end() ? std::string("0") : it->second;
    }
    // No value means that the window lacks the panel, which differs from a hidden panel (false).
    // With panel 17 absent, ShowBuyOrderTab keeps its earlier Checked instead of clearing it.
    std::optional<bool> panelVisible(std::int32_t tag) override {
        auto it = visiblePanels.find(tag);
        if (it == visiblePanels.end()) return std::nullopt;
        return it->second;
    }
    // Looks up panel and member joined by a dot, so "ucGeneral" and "GridHasRows" find
    // "ucGeneral.GridHasRows". A member the case did not set gives no value, which is how a window
    // without that panel is imitated. The flag is noted before the lookup, so it is recorded even
    // when the member is unknown, and a null pointer leaves the last one in place.
    std::optional<bool> panelMember(std::string_view panel, std::string_view member, const bool* refresh) override {
        if (refresh) lastRefresh = *refresh;
        auto it = members.find(std::string(panel) + "." + std::string(member));
        if (it == members.end()) return std::nullopt;
        return it->second;
    }
    std::optional<bool> ribbonEditGroupMode() override { return editGroup; }
    std::optional<bool> cancelledOnlyInBooks() override { return onlyInBooks; }
};

// One row of the table. given changes facts and sources that start at their defaults, before is
// the state handed to the rule, and expected is the state afterwards. The rules edit a state in
// place, so before matters: a field that differs between the two must be written by the rule, and
// one a rule should leave alone has to come back unchanged.
struct Case {
    const char* name;
    const char* command;
    std::function<void(RibbonWindowFacts&, FakeSources&)> given;
    RibbonControlState before;
    RibbonControlState expected;
};

// The order is Visible, Enabled, Checked, Caption. Without a caption argument the text is empty.
RibbonControlState st(bool v, bool e, bool c, std::string caption = {}) { return {v, e, c, std::move(caption)}; }

// The state comes in by value and the rule edits that copy, so a case's before is not altered.
// minimized is last here to have a default, but goes fourth in the call.
RibbonControlState run(std::int32_t id, const std::string& parameter, const std::string& command,
                       const RibbonWindowFacts& facts, FakeSources& src, RibbonControlState s, bool minimized = false) {
    document::CommandBarsUpdate(id, parameter, command, minimized, facts, src, s);
    return s;
}

// Adds answers for the ucGeneral panel to those already set. Members of other panels, such as
// ucPayment.ExistPayments, are written into the map directly.
void editorWith(FakeSources& s, std::initializer_list<std::pair<const char*, bool>> members) {
    for (auto& [k, v] : members) s.members[std::string("ucGeneral.") + k] = v;
}

}  // namespace

// Many rows come in pairs that change one input. CopyToQuote with recipient 1 is hidden when
// ShowOpenBusinessEntity is false and shown when it is true; with recipient 2 it is hidden even
// though that answer is true. The COPYTOQUOTE row also shows that command names match in any case.
TEST(RibbonRules, StateOfEachNamedControl) {
    // Start state for rows that should hide or keep a control. The caption "x" is a marker: if it
    // comes back, the rule did not touch the caption.
    const RibbonControlState on = st(true, true, false, "x");
    // In several rows a missing panel answer means leave as is, not false. CopyToInvoice has its
    // flag set but no editor to ask, so Visible stays as it came. A rule that read the missing
    // answer as false would pass that row, but would clear Checked in the row for buy orders
    // without a panel.
    const std::vector<Case> cases = {
        {"save and new hidden for another module's window", "SaveAndNew",
         [](auto& f, auto&) { f.OpenFromExternalModule = true; }, on, st(false, true, false, "x")},
        {"copy to quote needs a chosen party", "CopyToQuote",
         [](auto& f, auto& s) { f.CopyToQuote = true; f.DocRecipient = 1; editorWith(s, {{"ShowOpenBusinessEntity", false}}); },
         on, st(false, true, false, "x")},
        {"copy to quote with party and customer", "COPYTOQUOTE",
         [](auto& f, auto& s) { f.CopyToQuote = true; f.DocRecipient = 1; editorWith(s, {{"ShowOpenBusinessEntity", true}}); },
         st(false, true, false), st(true, true, false)},
        {"copy to quote not for suppliers", "CopyToQuote",
         [](auto& f, auto& s) { f.CopyToQuote = true; f.DocRecipient = 2; editorWith(s, {{"ShowOpenBusinessEntity", true}}); },
         on, st(false, true, false, "x")},
        {"copy to purchase order for suppliers", "CopyToPurchaseOrder",
         [](auto& f, auto& s) { f.CopyToPurchaseOrder = true; f.DocRecipient = 2; editorWith(s, {{"ShowOpenBusinessEntity", true}}); },
         st(false, true, false), st(true, true, false)},
        {"copy to invoice without an editor keeps its state", "CopyToInvoice",
         [](auto& f, auto&) { f.CopyToInvoice = true; }, st(false, true, false), st(false, true, false)},
        {"import/export either flag", "ImportExportExcelFile", [](auto& f, auto&) { f.ImportExcelFile = true; },
         st(false, true, false), st(true, true, false)},
        {"recovery date needs grid rows", "RecoveryDate",
         [](auto& f, auto& s) { s.numbers["ItemRecoveringDate"] = 1; f.DefaultTab = 1; f.UseConsignation = true;
                                // The grid answer comes together with the parameter, the tab and
                                // the consignation flag. Visible turns from false to true, and
                                // Enabled stays as it was.
                                editorWith(s, {{"GridHasRows", true}}); },
         st(false, true, false), st(true, true, false)},
        {"cancellation reason follows Cancelled", "ShowCancellationReason", [](auto& f, auto&) { f.Cancelled = true; },
         st(false, true, false), st(true, true, false)},
        {"quotation plug-in missing reads 0: hidden", "CreateDocQuotation", [](auto&, auto&) {}, on,
         st(false, true, false, "x")},
        {"quotation plug-in named", "CreateDocQuotation",
         [](auto&, auto& s) { s.texts["CreateDocQuotationDLLFunction"] = "Cotizador.Abrir"; }, st(false, true, false),
         st(true, true, false)},
        {"production order private flag", "CreateProductionOrder", [](auto& f, auto&) { f.CreateProductionOrder = true; },
         st(false, true, false), st(true, true, false)},
        {"open summary checked", "OpenSummary", [](auto& f, auto&) { f.PanelOpened = "ucSummary"; },
         st(true, true, false), st(true, true, true)},
        {"open general unchecked elsewhere", "OpenGeneral", [](auto& f, auto&) { f.PanelOpened = "ucPayment"; },
         st(true, true, true), st(true, true, false)},
        {"payments visible by parameter and checked", "OpenPayments",
         [](auto& f, auto& s) { f.PanelOpened = "ucPayment"; s.numbers["Payment"] = 1; }, st(false, true, false),
         st(true, true, true)},
        {"payments agenda enabled by a loaded editor", "OpenPaymentsAgenda",
         [](auto& f, auto& s) { s.numbers["ShowPaymentTerms"] = 1; f.DefaultTab = 1; editorWith(s, {{"DataLoaded", false}}); },
         st(false, true, false), st(true, false, false)},
        {"payments agenda without editor keeps Enabled", "OpenPaymentsAgenda",
         [](auto& f, auto& s) { s.numbers["ShowPaymentTerms"] = 1; f.DefaultTab = 2; }, st(true, true, false),
         st(false, true, false)},
        {"deliveries by GenerateDelivery", "OpenDeliveries",
         [](auto& f, auto&) { f.GenerateDelivery = true; f.PanelOpened = "ucDeliveryHistory"; }, st(false, true, false),
         st(true, true, true)},
        {"buy order checked by visible panel 17", "ShowBuyOrderTab",
         [](auto& f, auto& s) { f.ShowBuyOrderTab = true; s.visiblePanels[17] = true; }, st(false, true, false),
         st(true, true, true)},
        {"buy order absent panel keeps Checked", "ShowBuyOrderTab", [](auto& f, auto&) { f.ShowBuyOrderTab = true; },
         st(false, true, true), st(true, true, true)},
        {"extra fields by table name", "OpenExtraFields", [](auto& f, auto&) { f.TableExtraFields = "docDocumentExt"; },
         st(false, true, false), st(true, true, false)},
        {"extra fields: a missing table parameter reads 0", "OpenExtraFields",
         [](auto& f, auto&) { f.TableExtraFields = "0"; }, st(true, true, false), st(false, true, false)},
        {"related CFDi for a 3.3 customer invoice", "OpenCFDIRelacionados",
         [](auto& f, auto&) { f.DocRecipient = 1; f.CFDIAnexo20 = "3.3"; f.DocumentTypeID = 5; f.CFDIEnabled = true; },
         st(false, true, false), st(true, true, false)},
        {"related CFDi hidden without CFDi company", "OpenCFDIRelacionados",
         [](auto& f, auto&) { f.DocRecipient = 1; f.CFDIAnexo20 = "3.3"; f.DocumentTypeID = 5; }, st(true, true, false),
         st(false, true, false)},
        {"periodical only type 50", "OpenPeriodical", [](auto& f, auto&) { f.DocumentTypeID = 50; },
         st(false, true, false), st(true, true, false)},
        {"open product enabled with a product line", "OpenProduct",
         [](auto& f, auto& s) { f.DefaultTab = 1; editorWith(s, {{"ShowProductMenuItem", true}, {"CanOpenProduct", true}}); },
         st(false, false, false), st(true, true, false)},
        {"find product needs edit right", "FindProduct",
         [](auto& f, auto& s) { f.DefaultTab = 1; s.visiblePanels[1] = true;
                                // CanFindProduct is true and panel 1 is visible, yet Enabled drops
                                // to false because AllowEdit is not set. Visible does not depend
                                // on that right and still turns true.
                                editorWith(s, {{"ShowProductMenuItem", true}, {"CanFindProduct", true}}); },
         st(false, true, false), st(true, false, false)},
        {"module files need a selected file and panel 14", "EditModuleFile",
         [](auto&, auto& s) { s.members["ucModuleFiles.FileSelected"] = true; s.visiblePanels[14] = true; },
         st(true, false, false), st(true, true, false)},
        {"delete module file without the panel keeps Enabled", "DeleteModuleFile", [](auto&, auto&) {},
         st(true, false, false), st(true, false, false)},
        {"open business entity for suppliers", "OpenBusinessEntity",
         [](auto& f, auto& s) { f.DocRecipient = 2; editorWith(s, {{"ShowOpenBusinessEntity", true}}); },
         st(false, false, false), st(true, true, false)},
        {"open contact for employees", "OpenContact", [](auto& f, auto&) { f.DocRecipient = 7; },
         st(false, true, false), st(true, true, false)},
        {"open customer needs a party", "OpenCustomer", [](auto& f, auto&) { f.DocRecipient = 1; },
         st(false, true, false), st(true, false, false)},
        {"open supplier with a party", "OpenSupplier", [](auto& f, auto&) { f.DocRecipient = 2; f.BusinessEntityID = 3; },
         st(false, false, false), st(true, true, false)},
        {"serial numbers visible and enabled", "OpenSerialNumber",
         [](auto& f, auto& s) { f.UseSerialNumber = true; f.AllowEdit = true;
                                // ShowSerialMenuItem answers false and the control is still shown,
                                // so with UseSerialNumber set that answer does not hide it.
                                // Enabled comes from the edit right and the two product answers.
                                editorWith(s, {{"ShowSerialMenuItem", false}, {"ProductHasID", true}, {"ProductUseSerialNumber", true}}); },
         st(false, false, false), st(true, true, false)},
        {"lots hidden leave Enabled alone", "OpenLot",
         [](auto& f, auto& s) { f.UseLot = false; f.AllowEdit = true;
                                // The answers match those that enable serial numbers in the row
                                // before, but with UseLot false the control is hidden and Enabled
                                // keeps its false. Enabled is worked out only for a control that
                                // is shown.
                                editorWith(s, {{"ShowLotMenuItem", false}, {"ProductHasID", true}, {"ProductUseLot", true}}); },
         st(true, false, false), st(false, false, false)},
        {"matrix never for payroll", "OpenMatrix", [](auto& f, auto&) { f.DocumentTypeID = 63; }, st(true, true, false),
         st(false, true, false)},
        {"new payment waits for authorization", "NewPayment",
         [](auto& f, auto&) { f.UseAuthorization = true; f.AllowEdit = true; }, st(true, true, false),
         st(true, false, false)},
        {"edit payment with rows and panel", "EditPayment",
         [](auto& f, auto& s) { f.AllowEdit = true; s.members["ucPayment.ExistPayments"] = true; s.visiblePanels[2] = true; },
         st(true, false, false), st(true, true, false)},
        {"generate delivery", "GenerateDelivery", [](auto& f, auto&) { f.GenerateDelivery = true; },
         st(false, true, false), st(true, false, false)},
        {"commissions of partners checked", "OpenCommissions",
         [](auto& f, auto& s) { f.ComissionTypeLPS = true; f.PanelOpened = "ucCommissionPartner"; s.numbers["Commission"] = 1; },
         st(true, true, false), st(true, true, true)},
        {"hidden commissions never checked", "OpenCommissions",
         [](auto& f, auto& s) { f.PanelOpened = "ucCommission"; s.numbers["Commission"] = 1; }, st(false, true, false),
         st(false, true, false)},
        {"cancel of a deleted record hidden", "CancelDocument", [](auto& f, auto&) { f.Deleted = true; f.Cancelled = true; },
         on, st(false, true, false, "x")},
        {"cancel of a cancelled record reactivates", "CancelDocument", [](auto& f, auto&) { f.Cancelled = true; },
         st(false, true, false), st(true, true, false, "Reactivar")},
        {"cancel of a stamp cancelled only in the books", "CancelDocument",
         [](auto& f, auto& s) { f.Cancelled = true; s.onlyInBooks = true; }, st(false, true, false),
         st(true, true, false, "Cancelar ante el SAT")},
        {"cancel of a live record", "CancelDocument", [](auto&, auto&) {}, st(false, true, false),
         st(true, true, false, "Cancelar")},
        {"delete of a deleted record", "Delete", [](auto& f, auto&) { f.Deleted = true; f.ID = 4; }, on,
         st(true, true, false, "Reactivar")},
        {"delete of a stored record", "Delete", [](auto& f, auto&) { f.ID = 4; }, st(false, false, false),
         st(true, true, false, "&Suprimir")},
        {"delete of a new record disabled", "Delete", [](auto&, auto&) {}, on, st(true, false, false, "&Suprimir")},
        {"addenda", "Addenda", [](auto& f, auto&) { f.ShowAddenda = true; }, st(false, true, false), st(true, true, false)},
        {"stamping for a customer CFDi", "TimbrarCFDI",
         [](auto& f, auto&) { f.DocRecipient = 1; f.DocumentTypeID = 5; f.CFDIEnabled = true; }, st(false, true, false),
         st(true, true, false)},
        {"stamping hidden for a cancelled CFDi", "TimbrarCFDI",
         [](auto& f, auto&) { f.DocRecipient = 1; f.DocumentTypeID = 5; f.CFDIEnabled = f.Cancelled = true; }, on,
         st(false, true, false, "x")},
        {"stamping hidden for quotes", "TimbrarCFDI",
         [](auto& f, auto&) { f.DocRecipient = 1; f.DocumentTypeID = 1; f.CFDIEnabled = true; }, on,
         st(false, true, false, "x")},
        {"new module file by edit right", "AddNewModuleFile", [](auto&, auto&) {}, on, st(true, false, false, "x")},
        {"a command in no row keeps its state", "Save", [](auto& f, auto&) { f.OpenFromExternalModule = true; }, on, on},
    };
    // Facts and sources are built anew for each row, so a flag or panel answer set by one case
    // cannot reach the next and the rows can stand in any order.
    for (const Case& c : cases) {
        RibbonWindowFacts facts;
        FakeSources src;
        c.given(facts, src);
        // The same id and a plain parameter serve all rows. The id must not be 0 and the parameter
        // must not hide the control, or the command's rule would not decide the result.
        const RibbonControlState got = run(500, ui::ribbonParameter(500), c.command, facts, src, c.before);
        // Visible can hang on a text as well as a flag: TableExtraFields "docDocumentExt" shows
        // OpenExtraFields, while "0", the reading of a missing parameter, hides it.
        EXPECT_EQ(got.Visible, c.expected.Visible) << c.name;
        // Enabled can change apart from Visible. OpenPaymentsAgenda is shown but disabled when
        // DataLoaded is false, and Delete is shown but disabled until the record has an ID.
        EXPECT_EQ(got.Enabled, c.expected.Enabled) << c.name;
        // Checked follows the opened panel: OpenSummary is checked while PanelOpened is
        // "ucSummary". OpenCommissions must also be visible, so a hidden one stays unchecked with
        // its panel open.
        EXPECT_EQ(got.Checked, c.expected.Checked) << c.name;
        // Only CancelDocument and Delete rows expect a new caption. A live record gives "Cancelar"
        // and a cancelled one "Reactivar", but a record both deleted and cancelled hides the
        // cancel control and keeps "x", so Deleted is decided first.
        EXPECT_EQ(got.Caption, c.expected.Caption) << c.name;
    }
}

// The window's ProductHasChanged must travel to the panel as the refresh flag, which the table
// cannot check because it compares only the resulting state. The product does not use serial
// numbers here, so the control is shown but disabled.
TEST(RibbonRules, SerialNumberPredicateGetsTheWindowsProductChangedFlag) {
    RibbonWindowFacts f;
    FakeSources s;
    f.UseSerialNumber = f.AllowEdit = f.ProductHasChanged = true;
    editorWith(s, {{"ShowSerialMenuItem", false}, {"ProductHasID", true}, {"ProductUseSerialNumber", false}});
    const auto got = run(7, ui::ribbonParameter(7), "OpenSerialNumber", f, s, st(false, true, false));
    EXPECT_TRUE(got.Visible);
    EXPECT_FALSE(got.Enabled);
    // Compared as an optional, so the check fails both when the flag was false and when no flag
    // was passed at all.
    EXPECT_EQ(s.lastRefresh, std::optional<bool>(true));
}

// Covers what is decided outside the command rules: the parameter that hides a control, controls
// without a rule, and the ribbon's own buttons, which are recognised by id with an empty parameter
// and command.
TEST(RibbonRules, HiddenParameterAndFixedControls) {
    RibbonWindowFacts f;
    FakeSources s;
    // "VISIBLE=0" hides whatever the command's rule would say.
    EXPECT_FALSE(run(9, ui::ribbonParameter(9, "VISIBLE=0"), "SaveAndNew", f, s, st(true, true, false)).Visible);
    // Id 0 or no command name: no rule.
    EXPECT_TRUE(run(0, ui::ribbonParameter(0), "TimbrarCFDI", f, s, st(true, true, false)).Visible);
    EXPECT_TRUE(run(9, ui::ribbonParameter(9), "", f, s, st(true, true, false)).Visible);
    // The ribbon's own controls.
    EXPECT_FALSE(run(ui::kRibbonMinimizeId, "", "", f, s, st(true, true, false), true).Visible);
    // Restore is shown while the ribbon is minimized and minimize while it is not. Each of these
    // checks starts from the opposite Visible, so a rule that wrote nothing would fail.
    EXPECT_TRUE(run(ui::kRibbonRestoreId, "", "", f, s, st(false, true, false), true).Visible);
    EXPECT_TRUE(run(ui::kRibbonMinimizeId, "", "", f, s, st(false, true, false), false).Visible);
    // With an answer, Checked takes it and goes from false to true. After the reset there is no
    // answer, and the true it starts with must survive.
    s.editGroup = true;
    EXPECT_TRUE(run(ui::kRibbonEditGroupId, "", "", f, s, st(true, true, false)).Checked);
    s.editGroup.reset();
    EXPECT_TRUE(run(ui::kRibbonEditGroupId, "", "", f, s, st(true, true, true)).Checked);
}

// The ribbon's own buttons are routed by id alone. Other clicks need a parameter that leads to a
// row, and that row supplies the command.
TEST(RibbonRules, ClickRouting) {
    const std::map<std::string, std::string> rows{{"ID12", "Save"}, {"ID13", ""}};
    // Tells a missing row (no value) from a row with an empty command, as "ID13" has. Routing
    // gives Nothing for both, so neither reaches the window as a command.
    auto lookup = [&](std::string_view key) -> std::optional<std::string> {
        auto it = rows.find(std::string(key));
        if (it == rows.end()) return std::nullopt;
        return it->second;
    };
    // What is clicked, followed by the expected kind and command. The command is empty for every
    // kind but Command.
    struct Click {
        std::int32_t id;
        std::string parameter;
        RibbonClick::Kind kind;
        std::string command;
    };
    // The last five rows share id 5, so the parameter alone decides. ribbonParameter(12) leads to
    // the key "ID12" and its command "Save"; the number 5 is not used to find a row.
    const std::vector<Click> clicks = {
        {ui::kRibbonCustomizeId, "", RibbonClick::Kind::Customize, ""},
        {ui::kRibbonEditGroupId, "", RibbonClick::Kind::EditGroup, ""},
        {ui::kRibbonMinimizeId, "", RibbonClick::Kind::ToggleMinimized, ""},
        {ui::kRibbonRestoreId, "", RibbonClick::Kind::ToggleMinimized, ""},
        {ui::kRibbonCloseId, "", RibbonClick::Kind::Close, ""},
        {5, ui::ribbonParameter(12), RibbonClick::Kind::Command, "Save"},
        {5, ui::ribbonParameter(13), RibbonClick::Kind::Nothing, ""},  // no command on the row
        {5, ui::ribbonParameter(99), RibbonClick::Kind::Nothing, ""},  // no row
        {5, "", RibbonClick::Kind::Nothing, ""},                       // no parameter
        {5, "short", RibbonClick::Kind::Nothing, ""},                  // shorter than 21 characters
    };
    // The command is compared for every kind, so a result of Nothing or Close that still carried a
    // command name would fail.
    for (const Click& c : clicks) {
        const RibbonClick r = document::routeRibbonClick(c.id, c.parameter, lookup);
        EXPECT_EQ(r.kind, c.kind) << c.id << " " << c.parameter;
        EXPECT_EQ(r.command, c.command) << c.id << " " << c.parameter;
    }
}
