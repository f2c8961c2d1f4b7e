/*
 * Works out the state of one ribbon control at a time and decides where a ribbon click goes,
 * without touching the ribbon itself. CommandBarsUpdate first applies the rule for the control's
 * command, then the rules for a few fixed control ids, which can override it. The command rules
 * combine the window's facts with answers from RibbonRuleSources; an answer may be missing, and
 * the property that depends on it then keeps the value the caller passed in. routeRibbonClick is
 * independent of that state and returns only a description of the action for the caller to carry
 * out.
 */
#include "host/RibbonRules.h"

#include <initializer_list>

#include "host/ModuleState.h"
#include "model/DocumentKinds.h"
#include "platform/ui/RibbonModel.h"
#include "runtime/Text.h"

namespace document {

namespace {

using Maybe = std::optional<bool>;

// A conjunction whose parts are all evaluated; a missing part makes the whole statement fail.
Maybe all(std::initializer_list<Maybe> parts) {
    // Starts from true, so an empty list counts as true.
    bool r = true;
    for (const Maybe& p : parts) {
        // A missing part outweighs a false one: {false, missing} gives no answer rather than
        // false, so the property keeps its state instead of being switched off. The parts were
        // already evaluated when the list was built, so a false early part does not save the later
        // panel queries.
        if (!p) return std::nullopt;
        r = r && *p;
    }
    return r;
}

// With no answer the target stays as it is; this is how a skipped rule statement leaves Visible,
// Enabled or Checked alone.
void set(bool& target, const Maybe& value) {
    if (value) target = *value;
}

bool in(std::int32_t v, std::initializer_list<std::int32_t> values) {
    for (std::int32_t x : values)
        if (v == x) return true;
    return false;
}

// Changes only a to z and ignores the locale, so "SaveAndNew" becomes "SAVEANDNEW" while accented
// letters stay as they are.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The command has to arrive in upper case, because the comparisons are exact. One branch at most
// runs, and a command without a branch leaves the state untouched. Branches set only the
// properties they name; the others keep the caller's values.
void applyCommandRules(const std::string& cmd, const RibbonWindowFacts& f, RibbonRuleSources& src,
                       RibbonControlState& s) {
    // A missing parameter reads 0, so each test for 1 below treats it as switched off.
    auto P = [&](std::string_view key) { return src.numericParameter(key); };
    auto editor = [&](std::string_view member) { return src.panelMember("ucGeneral", member); };
    auto partner = [&] { return editor("ShowOpenBusinessEntity"); };
    // Compares with the one panel recorded as opened, so among the controls checked this way at
    // most one panel name can match.
    auto opened = [&](std::string_view name) { return f.PanelOpened == name; };
    const bool cfdType = IsCFDDocumentType(f.DocumentTypeID);
    // Without the authorization feature every document counts as authorized; DocIsAuthorized is
    // looked at only when UseAuthorization is set.
    const bool authorized = f.UseAuthorization ? f.DocIsAuthorized : true;

    if (cmd == "SAVEANDNEW") {
        s.Visible = !f.OpenFromExternalModule;
    } else if (cmd == "COPYTOQUOTE") {
        set(s.Visible, all({partner(), in(f.DocRecipient, {1, 0}), f.CopyToQuote}));
    } else if (cmd == "COPYTOPURCHASEORDER") {
        set(s.Visible, all({partner(), in(f.DocRecipient, {1, 2, 0}), f.CopyToPurchaseOrder}));
    } else if (cmd == "COPYTOSALE") {
        set(s.Visible, all({partner(), in(f.DocRecipient, {1, 0}), f.CopyToSale}));
    } else if (cmd == "COPYTOORDER") {
        set(s.Visible, all({partner(), in(f.DocRecipient, {1, 0, 2}), f.CopyToOrder}));
    } else if (cmd == "COPYTOINVOICE") {
        set(s.Visible, all({partner(), f.CopyToInvoice}));
    } else if (cmd == "IMPORTEXCELFILE") {
        s.Visible = f.ImportExcelFile;
    } else if (cmd == "EXPORTEXCELFILE") {
        s.Visible = f.ExportExcelFile;
    } else if (cmd == "IMPORTEXPORTEXCELFILE") {
        // The parent of the two Excel commands shows as soon as either of them is available.
        s.Visible = f.ExportExcelFile || f.ImportExcelFile;
    } else if (cmd == "OPENCALCULATOR") {
        s.Visible = f.OpenCalculator;
    } else if (cmd == "RECOVERYDATE") {
        set(s.Visible,
            all({P("ItemRecoveringDate") == 1, f.DefaultTab == 1, f.UseConsignation, editor("GridHasRows")}));
    } else if (cmd == "SHOWCANCELLATIONREASON") {
        s.Visible = f.Cancelled;
    } else if (cmd == "SENDPAYMENTTERMS") {
        s.Visible = f.SendContractPaymentTerm;
    } else if (cmd == "CREATEDOCQUOTATION") {
        // The parameter names a component: a missing one reads "0", which names nothing.
        if (auto v = src.parameterValue("CreateDocQuotationDLLFunction")) s.Visible = !v->empty() && *v != "0";
    } else if (cmd == "CREATEPRODUCTIONORDER") {
        s.Visible = f.CreateProductionOrder;
    } else if (cmd == "CREATESTOREENTRANCE") {
        s.Visible = f.CreateStoreEntrance;
    } else if (cmd == "CREATEOUTSUPPLIES") {
        s.Visible = f.CreateOutSupplies;
    } else if (cmd == "PRINTBARCODEPRODUCT") {
        s.Visible = f.ShowPrintBarcode;
    } else if (cmd == "OPENSUMMARY") {
        s.Checked = opened("ucSummary");
    } else if (cmd == "OPENGENERAL") {
        s.Checked = opened("ucGeneral");
    } else if (cmd == "OPENPAYMENTS") {
        s.Checked = opened("ucPayment");
        s.Visible = P("Payment") == 1;
    } else if (cmd == "OPENPAYMENTSAGENDA") {
        set(s.Enabled, editor("DataLoaded"));
        // Needs both the parameter and DefaultTab 1; the Enabled state above comes separately from
        // whether ucGeneral is loaded.
        s.Visible = P("ShowPaymentTerms") == 1 && f.DefaultTab == 1;
    } else if (cmd == "OPENDELIVERYAGENDA") {
        s.Checked = opened("ucDeliveryAgenda");
        s.Visible = f.GenerateDelivery;
    } else if (cmd == "OPENDELIVERIES") {
        s.Checked = opened("ucDeliveryHistory");
        s.Visible = f.GenerateDelivery;
    } else if (cmd == "OPENDELIVERYSUMMARY") {
        s.Checked = opened("ucDeliverySummary");
        s.Visible = f.GenerateDelivery;
    } else if (cmd == "SHOWHEADERFOOTERTEMPLATE") {
        s.Checked = opened("ucHeaderFooterModel");
        s.Visible = f.HeaderFooter;
    } else if (cmd == "OPENMODULEFILES") {
        s.Checked = opened("ucModuleFiles");
    } else if (cmd == "OPENEVALUATION") {
        s.Checked = opened("ucEvaluation");
        s.Visible = f.OpenEvaluation;
    } else if (cmd == "SHOWBUYORDERTAB") {
        set(s.Checked, src.panelVisible(17));
        s.Visible = f.ShowBuyOrderTab;
    } else if (cmd == "OPENEXTRAFIELDS") {
        set(s.Checked, src.panelVisible(19));
        // A missing parameter reads "0": no table either.
        const std::string table = rt::Trim(f.TableExtraFields);
        // After trimming, "" and " 0 " both hide the control, and any other table name shows it.
        s.Visible = !table.empty() && table != "0";
    } else if (cmd == "OPENCFDIRELACIONADOS") {
        set(s.Checked, src.panelVisible(20));
        // All four conditions must hold: a customer document, the text exactly "3.3", a CFD
        // document type and CFDI enabled. Any other text, such as an empty one, hides the control.
        s.Visible = f.DocRecipient == model::Recipient::Customer && f.CFDIAnexo20 == "3.3" && cfdType && f.CFDIEnabled;
    } else if (cmd == "OPENPERIODICAL") {
        s.Checked = opened("ucPeriodical");
        s.Visible = f.DocumentTypeID == model::DocKind::PurchaseRequest;
    } else if (cmd == "OPENADDITIONALINFORMATION") {
        s.Checked = opened("ucAdditionalInformation");
        s.Visible = f.ShowAdditionalInformation;
    } else if (cmd == "OPENPRODUCT") {
        set(s.Enabled, all({f.DefaultTab == 1, editor("ShowProductMenuItem"), editor("CanOpenProduct")}));
        set(s.Visible, all({f.DefaultTab == 1, editor("ShowProductMenuItem")}));
    } else if (cmd == "FINDPRODUCT") {
        set(s.Enabled,
            all({editor("ShowProductMenuItem"), f.AllowEdit, src.panelVisible(1), editor("CanFindProduct")}));
        set(s.Visible, all({f.DefaultTab == 1, editor("ShowProductMenuItem")}));
    } else if (cmd == "EDITMODULEFILE" || cmd == "OPENFILE") {
        set(s.Enabled, all({src.panelMember("ucModuleFiles", "FileSelected"), src.panelVisible(14)}));
    } else if (cmd == "OPENBUSINESSENTITY") {
        set(s.Enabled, editor("ShowOpenBusinessEntity"));
        // Visibility depends on the recipient alone; whether the shown control can be used is the
        // panel's answer above.
        s.Visible = in(f.DocRecipient, {1, 2, 0});
    } else if (cmd == "OPENCONTACT") {
        set(s.Enabled, editor("ShowOpenContact"));
        s.Visible = in(f.DocRecipient, {6, 7});
    } else if (cmd == "OPENEMPLOYEE") {
        set(s.Enabled, editor("ShowOpenEmployee"));
        s.Visible = f.DocRecipient == model::Recipient::Employee;
    } else if (cmd == "OPENCUSTOMER") {
        // Enabled needs an entity to open as well as the right recipient, so a customer document
        // without one shows the control greyed.
        s.Enabled = f.BusinessEntityID > 0 && f.DocRecipient == model::Recipient::Customer;
        s.Visible = f.DocRecipient == model::Recipient::Customer;
    } else if (cmd == "OPENSUPPLIER") {
        s.Enabled = f.BusinessEntityID > 0 && f.DocRecipient == model::Recipient::Supplier;
        s.Visible = f.DocRecipient == model::Recipient::Supplier;
    } else if (cmd == "DELETEMODULEFILE") {
        set(s.Enabled, all({src.panelMember("ucModuleFiles", "FileSelected"), src.panelVisible(14)}));
    } else if (cmd == "OPENSERIALNUMBER" || cmd == "OPENLOT") {
        // Serial numbers and lots share one branch; this flag picks the matching facts and panel
        // members.
        const bool serial = cmd == "OPENSERIALNUMBER";
        // Used inverted below: the ribbon control shows when the panel does not offer its own menu
        // item. A missing answer stays missing instead of being inverted to true.
        Maybe menuItem = editor(serial ? "ShowSerialMenuItem" : "ShowLotMenuItem");
        set(s.Visible,
            all({serial ? f.UseSerialNumber : f.UseLot, f.AllowEdit, menuItem ? Maybe(!*menuItem) : std::nullopt}));
        // Tests the Visible value after the statement above, which is the caller's value when that
        // statement was skipped. For a hidden control the two panel members are not asked and
        // Enabled stays as it was.
        if (s.Visible) {
            // Handed to the panel by address as the extra argument of ProductUseSerialNumber or
            // ProductUseLot; the local copy keeps the window's facts apart from that call.
            const bool refresh = f.ProductHasChanged;
            set(s.Enabled,
                all({editor("ProductHasID"),
                     src.panelMember("ucGeneral", serial ? "ProductUseSerialNumber" : "ProductUseLot", &refresh)}));
        }
    } else if (cmd == "OPENMATRIX") {
        s.Visible =
            f.DocumentTypeID != model::DocKind::PayrollReceipt && f.DocumentTypeID != model::DocKind::PayrollDispersion;
        set(s.Enabled, editor("ProductIsMatrix"));
    } else if (cmd == "NEWPAYMENT") {
        // Stricter than AllowEdit alone: a document awaiting authorization takes no new payment
        // even while it can be edited.
        s.Enabled = authorized && f.AllowEdit;
    } else if (cmd == "DELETEPAYMENT" || cmd == "EDITPAYMENT") {
        set(s.Enabled,
            all({authorized, f.AllowEdit, src.panelMember("ucPayment", "ExistPayments"), src.panelVisible(2)}));
    } else if (cmd == "GENERATEDELIVERY") {
        s.Enabled = f.ProductToDeliver;
        s.Visible = f.GenerateDelivery;
    } else if (cmd == "OPENCOMMISSIONS") {
        // Visible is only read here, so a control that arrives hidden keeps its Checked value.
        // With ComissionTypeLPS set, "ucCommissionPartner" has to be the opened panel; an opened
        // "ucCommission" then leaves the control unchecked. The parameter is asked only when the
        // panel name matches.
        if (s.Visible)
            s.Checked = opened(f.ComissionTypeLPS ? "ucCommissionPartner" : "ucCommission") && P("Commission") == 1;
    } else if (cmd == "CANCELDOCUMENT") {
        // Deletion comes before cancellation: a deleted document offers neither cancelling nor
        // reactivating here, and its caption is left alone.
        if (f.Deleted) {
            s.Visible = false;
        } else {
            s.Visible = true;
            // A stamped document cancelled only in the books is finished at the SAT from here; any
            // other cancelled document is reactivated.
            const Maybe atSat = f.Cancelled ? src.cancelledOnlyInBooks() : Maybe(false);
            // Not cancelled gives "Cancelar". Cancelled gives the SAT caption only when the source
            // answers true; false and a missing answer both give "Reactivar".
            s.Caption = !f.Cancelled ? "Cancelar" : atSat.value_or(false) ? kCancelAtSatCaption : "Reactivar";
        }
    } else if (cmd == "DELETE") {
        s.Caption = f.Deleted ? "Reactivar" : "&Suprimir";
        s.Visible = !f.OpenFromExternalModule;
        // A record that has no ID yet cannot be deleted, although the control can still be
        // visible.
        s.Enabled = f.ID > 0;
    } else if (cmd == "ADDENDA") {
        s.Visible = f.ShowAddenda;
    } else if (cmd == "ADDENDAPREVIEW") {
        s.Visible = f.ShowAddendaPreview;
    } else if (cmd == "TIMBRARCFDI") {
        // A cancelled document is not stamped.
        s.Visible = f.DocRecipient == model::Recipient::Customer && cfdType && f.CFDIEnabled && !f.Cancelled;
    } else if (cmd == "ADDNEWMODULEFILE") {
        s.Enabled = f.AllowEdit;
    }
}

}  // namespace

RibbonRuleSources::~RibbonRuleSources() = default;

// The state is both input and output: pass in the control's present values, since each rule that
// is skipped leaves them standing.
void CommandBarsUpdate(std::int32_t id, std::string_view parameter, std::string_view commandName, bool ribbonMinimized,
                       const RibbonWindowFacts& facts, RibbonRuleSources& sources, RibbonControlState& state) {
    // Separators and other entries without a positive id or a command name skip the command rules,
    // but still reach the fixed ids below.
    if (id > 0 && !commandName.empty()) {
        // A hidden parameter wins over the command's own rule, which is then not run and cannot
        // make the control visible again.
        if (ui::ribbonParameterHidden(parameter))
            state.Visible = false;
        else
            applyCommandRules(upper(commandName), facts, sources, state);
    }
    // Runs after the command rules, so for the minimize and restore ids this Visible value is the
    // final one.
    switch (id) {
        case ui::kRibbonEditGroupId:
            set(state.Checked, sources.ribbonEditGroupMode());
            break;
        case ui::kRibbonMinimizeId:
            // Minimize and restore use opposite tests of the same flag, so one of the pair is
            // visible at a time.
            state.Visible = !ribbonMinimized;
            break;
        case ui::kRibbonRestoreId:
            state.Visible = ribbonMinimized;
            break;
        default:
            break;
    }
}

// The fixed ids are settled before the parameter is looked at, so they work with an empty
// parameter too. Each other click needs a parameter, a lookup function and a non-empty command;
// when one is lacking the result is Nothing.
RibbonClick routeRibbonClick(std::int32_t id, std::string_view parameter,
                             const std::function<std::optional<std::string>(std::string_view key)>& controlExecute) {
    switch (id) {
        case ui::kRibbonCustomizeId:
            return {RibbonClick::Kind::Customize, {}};
        case ui::kRibbonEditGroupId:
            return {RibbonClick::Kind::EditGroup, {}};
        // Both ids give the same result: the click asks for a toggle and does not say which way.
        case ui::kRibbonMinimizeId:
        case ui::kRibbonRestoreId:
            return {RibbonClick::Kind::ToggleMinimized, {}};
        case ui::kRibbonCloseId:
            return {RibbonClick::Kind::Close, {}};
        default:
            break;
    }
    if (parameter.empty()) return {};
    // An empty std::function would throw when called, so a caller without a lookup gets Nothing
    // instead.
    std::optional<std::string> command =
        controlExecute ? controlExecute(ui::ribbonControlKey(parameter)) : std::nullopt;
    // A control that is found but has an empty command is treated like one that is not found.
    if (!command || command->empty()) return {};
    return {RibbonClick::Kind::Command, *command};
}

}  // namespace document
