// The party's records, the global discount and the small read-outs in the document window of the
// demo invoice (document 7), run through the dispatcher as the ribbon runs them; the suite's
// other modules answer through recording screens, or show this installation's record view.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "EditorWindowTest.h"
#include "editor/ui/PartyRecordsController.h"
#include "editor/ui/SiblingWindows.h"
#include "editor/ui/WindowMembers.h"
#include "host/HostHooks.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Values.h"
#include "platform/modules/SiblingModule.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/TagBinding.h"
#include "runtime/DateTime.h"
#include "runtime/Text.h"
#include "support/ServiceStandIns.h"

namespace partyrecordswindowtest {

using windowtest::kInvoices;

class PartyRecordsWindow : public editortest::EditorWindow {
protected:
    void SetUp() override {
        EditorWindow::SetUp();
        previous = modules::setSiblingScreens(screens);
        modules::clearSiblingCalls();
    }
    void TearDown() override {
        modules::setSiblingScreens(previous);
        EditorWindow::TearDown();
    }
    void run(const char* command) {
        std::int32_t module = kInvoices;
        document::ExecuteFunction(current(), command, module);
    }
    std::vector<std::string> opened() const {
        std::vector<std::string> out;
        for (const std::string& c : modules::siblingCalls())
            if (c.find("view of") != std::string::npos) out.push_back(c);
        return out;
    }
    std::string said() const {
        std::string all;
        for (const auto& e : messages.entries()) all += e.title + ": " + e.text + "\n";
        return all;
    }
    std::shared_ptr<modules::ScriptedSiblingScreens> screens = std::make_shared<modules::ScriptedSiblingScreens>();
    std::shared_ptr<modules::SiblingScreens> previous;
};

// Each command opens its module's record view for the document's party instead of saying that
// the function is not available yet.
TEST_F(PartyRecordsWindow, EachOpenCommandOpensItsModulesRecordView) {
    editor::ucGeneral& p = open(7);
    const std::int32_t party = editor::windowMember(current(), "BusinessEntityID").isNull()
                                   ? 0
                                   : rt::CLng(editor::windowMember(current(), "BusinessEntityID"));
    ASSERT_GT(party, 0);
    ASSERT_GT(p.state().CustomerID, 0);
    editor::setWindowMember(current(), "ContactID", rt::Variant(5));
    p.state().SupplierID = 8;
    p.state().EmployeeID = 9;
    struct Case {
        const char* command;
        std::string view;
    };
    const Case cases[] = {
        {"OpenBusinessEntity", "Orvast.clsmain: view of " + std::to_string(party)},
        {"OpenContact", "Contact.clsmain: view of 5"},
        {"OpenCustomer", "Customer.clsmain: view of " + std::to_string(p.state().CustomerID)},
        {"OpenSupplier", "Supplier.clsmain: view of 8"},
        {"OpenEmployee", "Employee.clsmain: view of 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        modules::clearSiblingCalls();
        run(c.command);
        EXPECT_EQ(opened(), std::vector<std::string>{c.view});
        EXPECT_EQ(said().find("todavía no está disponible"), std::string::npos) << said();
    }
}

TEST_F(PartyRecordsWindow, TheCustomerRecordIsRefusedWithoutTheRight) {
    open(7);
    setGroup(5);
    exec("INSERT INTO engSecurityModule (BusinessEntityID, GroupID, ModuleID, AllowAdd) VALUES (?, 5, ?, 0)",
         {rt::Variant(eng->OwnedBusinessEntityID()), rt::Variant(eng->GetModuleID("Customer"))});
    run("OpenCustomer");
    EXPECT_TRUE(opened().empty());
    EXPECT_NE(said().find("Documento: No tiene permisos para abrir la pestaña de clientes."), std::string::npos);
}

TEST_F(PartyRecordsWindow, TheRecordViewShowsUnderTheScriptedUser) {
    modules::setSiblingScreens(previous);  // this installation's own windows
    open(7);
    std::ostringstream out;
    ui::ScriptedUser user(out);
    {
        ui::ScopedScriptedUser scope(user);
        run("OpenCustomer");
    }
    EXPECT_NE(out.str().find("[frmCustomer] opened"), std::string::npos) << out.str();
}

// The global-discount button: the box shows the discount in percent; numbers up to 100 are taken
// (negative ones too), other texts and numbers above 100 are refused and change nothing.
TEST_F(PartyRecordsWindow, TheGlobalDiscountButtonAsksInPercent) {
    editor::ucGeneral& p = open(7);
    auto* button = static_cast<QPushButton*>(p.control("cmdGlobalDiscountPerc"));
    struct Case {
        const char* typed;
        double after;
        const char* refusal;
    };
    const Case cases[] = {
        {"15", 0.15, nullptr},
        {"", 0.15, nullptr},
        {"150", 0.15, "El descuento global no puede ser mayor que 100%."},
        {"abc", 0.15, "El descuento global tiene que ser un número: 'abc'."},
        {"-5", -0.05, nullptr},
        {"0", 0, nullptr},
    };
    p.setGlobalDiscount(0.1);
    std::string shownDefault = "10";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::size_t before = messages.count();
        messages.queueInput(c.typed);
        button->click();
        ASSERT_GT(messages.count(), before);
        const auto& box = messages.entries()[before];
        EXPECT_TRUE(box.isInput);
        EXPECT_EQ(box.text, "Descuento Global");
        EXPECT_DOUBLE_EQ(p.globalDiscount(), c.after);
        if (c.refusal) {
            ASSERT_EQ(messages.count(), before + 2);
            EXPECT_EQ(messages.entries()[before + 1].text, c.refusal);
        }
    }
    EXPECT_EQ(text(p, "cmdGlobalDiscountPerc"), "0.00%");
}

TEST_F(PartyRecordsWindow, SmallReadOutsOfTheHeader) {
    editor::ucGeneral& p = open(7);
    static_cast<QLineEdit*>(p.control("txtTitle"))->setText("  Obra norte  ");
    EXPECT_EQ(p.partyRecords().Title(), "Obra norte");
    auto* series = static_cast<ui::ItemDataCombo*>(p.control("cboFolioPrefix"));
    auto* folio = static_cast<QLineEdit*>(p.control("txtFolio"));
    series->setListIndex(-1);
    series->setText("A");
    folio->setText("15");
    EXPECT_EQ(p.partyRecords().GetDocNumber(), "A15");
    series->setText("");
    EXPECT_EQ(p.partyRecords().GetDocNumber(), "15");
    const auto& first = *p.items().DocumentItems().Item(rt::Variant(std::int32_t{1}));
    EXPECT_EQ(p.partyRecords().GetDocumentItemID("ID" + std::to_string(first.DocumentItemID)), first.DocumentItemID);
}

// A found or added financial entity refills the combo with the list it was first filled with (the
// company's live entities), not with every row of the table; picking one sets the party.
TEST_F(PartyRecordsWindow, AFoundFinancialEntityRefillsTheFirstListAndPickingItSetsTheParty) {
    editor::ucGeneral& p = open(7);
    const std::int32_t company = eng->OwnedBusinessEntityID();
    exec("DELETE FROM orgFinancialEntity");
    exec(
        "INSERT INTO orgFinancialEntity (FinancialEntityID, FinancialEntityName, BusinessEntityID, "
        "FinancialBusinessEntityID, DeletedOn) VALUES (901, 'Banco Vivo', ?, NULL, NULL), (902, 'Banco Borrado', ?, 3, "
        "'2024-01-01'), (903, 'Banco Ajeno', ?, 3, NULL), (904, 'Deudor Vivo', ?, 3, NULL)",
        {rt::Variant(company), rt::Variant(company), rt::Variant(company + 1000), rt::Variant(company)});
    auto* combo = static_cast<ui::ItemDataCombo*>(p.control("cboFinancialEntity"));
    ui::setControlTag(combo,
                      "SELECT FinancialEntityID, FinancialEntityName FROM orgFinancialEntity WHERE DeletedOn is "
                      "null AND BusinessEntityID=" +
                          std::to_string(company) + " ORDER BY FinancialEntityName|2FinancialEntityID@");
    combo->Clear();
    combo->setText("Deudor");
    screens->addFind("Drelmo.clsMain", 904);
    p.partyRecords().FindFinancialEntityForCombo(combo);
    std::vector<std::int32_t> listed;
    for (int i = 0; i < combo->ListCount(); ++i) listed.push_back(combo->ItemData(i));
    EXPECT_EQ(listed, (std::vector<std::int32_t>{901, 904}));
    EXPECT_EQ(combo->ItemData(combo->ListIndex()), 904);

    // Picking: the entity, its party (0 when the row has none) and the window's name.
    p.partyRecords().cboFinancialEntity_Click();
    EXPECT_EQ(p.state().FinancialEntityID, 904);
    EXPECT_EQ(rt::CLng(editor::windowMember(current(), "BusinessEntityID")), 3);
    combo->setListIndex(0);
    p.partyRecords().cboFinancialEntity_Click();
    EXPECT_EQ(p.state().FinancialEntityID, 901);
    EXPECT_EQ(rt::CLng(editor::windowMember(current(), "BusinessEntityID")), 0);
    EXPECT_EQ(rt::CStr(editor::windowMember(current(), "BusinessEntityName")), "Banco Vivo");
}

// The cancellation reason: cancelled changes nothing; confirmed without a reason sets reason 0, an
// empty legend and the date.
TEST_F(PartyRecordsWindow, TheCancellationReasonIsTakenOnlyWhenConfirmed) {
    editor::ucGeneral& p = open(7);
    auto* legend = static_cast<QLineEdit*>(p.control("txtLegend"));
    legend->setText("antes");
    editor::setWindowMember(current(), "CancellationReasonID", rt::Variant(4));
    std::int32_t preselected = -1;
    bool confirm = false;
    const double picked = rt::DateSerial(2025, 3, 5);
    auto reasons = testsupport::scoped<cfdi::CancellationReasonService, testsupport::CancellationReasonFn>(
        [&](std::int32_t& reason, std::string& name, double& on) {
            preselected = reason;
            if (!confirm) return false;
            reason = 0;
            name.clear();
            on = picked;
            return true;
        });
    run("ShowCancellationReason");
    EXPECT_EQ(preselected, 4);
    EXPECT_EQ(rt::CLng(editor::windowMember(current(), "CancellationReasonID")), 4);
    EXPECT_EQ(legend->text().toStdString(), "antes");
    confirm = true;
    run("ShowCancellationReason");
    EXPECT_EQ(rt::CLng(editor::windowMember(current(), "CancellationReasonID")), 0);
    EXPECT_EQ(legend->text().toStdString(), "");
    EXPECT_DOUBLE_EQ(rt::CDate(editor::windowMember(current(), "CancelledOn")), picked);
}

// This installation's search of the business-entity module: the names holding the typed text
// literally ("%" and "_" are no wildcards, an apostrophe is a letter); none matching finds 0
// without a window; OK takes the chosen one, Cancel gives -1.
TEST_F(PartyRecordsWindow, TheModulesSearchMatchesTheTypedTextLiterally) {
    modules::setSiblingScreens(nullptr);
    editor::useSiblingWindows();
    exec(
        "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (801, '100% ALGODON'), (802, '1000 "
        "TELAS'), "
        "(803, 'O''NEIL_HNOS'), (804, 'ONEIL Y HNOS')");
    rt::Variant module(rt::CreateObject("Orvast.clsmain"));
    rt::setProperty(module, "BaltrumLib", rt::Variant(rt::ObjectRef(eng)));
    auto find = [&](const char* text, const char* press) {
        std::ostringstream out;
        ui::ScriptedUser user(out);
        if (press) user.addDialogStep({ui::ScriptedUser::DialogStep::Kind::Press, *ui::parseControlName(press), {}});
        ui::ScopedScriptedUser scope(user);
        const std::int32_t id =
            rt::CLng(rt::callMethod(module, "FindBusinessEntity", {rt::Variant(std::string(text))}));
        return std::to_string(id) + " " + out.str();
    };
    EXPECT_EQ(find("100%", "frmOrvastSearch.cmdOK"),
              "801 [frmOrvastSearch] opened\n[frmOrvastSearch] closed: pressed cmdOK\n");
    EXPECT_EQ(find("o'neil", "frmOrvastSearch.cmdOK"),
              "803 [frmOrvastSearch] opened\n[frmOrvastSearch] closed: pressed cmdOK\n");
    EXPECT_EQ(find("L_H", nullptr), "-1 [frmOrvastSearch] opened\n[frmOrvastSearch] closed: cancelled\n");
    EXPECT_EQ(find("N_Y", nullptr), "0 ");
    EXPECT_EQ(find("100%", "frmOrvastSearch.cmdCancel"),
              "-1 [frmOrvastSearch] opened\n[frmOrvastSearch] closed: pressed cmdCancel\n");
}

// This installation's window of a new record, as a person fills it: prefilled from what the caller
// preset; OK with a mandatory field empty tells which and keeps the window open; OK with every
// field writes the record (a customer: its company, RFC and customer row) and hands its key back;
// Cancel writes nothing.
TEST_F(PartyRecordsWindow, TheModulesNewRecordWindowWritesTheRecord) {
    modules::setSiblingScreens(nullptr);
    editor::useSiblingWindows();
    using Step = ui::ScriptedUser::DialogStep;
    struct Run {
        std::int32_t id;
        std::string said;
    };
    auto create = [&](const char* progId, const char* key,
                      const std::vector<std::pair<const char*, rt::Variant>>& presets,
                      const std::vector<std::pair<const char*, const char*>>& steps) {
        rt::Variant module(rt::CreateObject(progId));
        rt::setProperty(module, "BaltrumLib", rt::Variant(rt::ObjectRef(eng)));
        for (const auto& [name, v] : presets) rt::letProperty(module, name, v);
        std::ostringstream out;
        ui::ScriptedUser user(out);
        for (const auto& [name, value] : steps)
            user.addDialogStep(
                {value ? Step::Kind::Set : Step::Kind::Press, *ui::parseControlName(name), value ? value : ""});
        {
            ui::ScopedScriptedUser scope(user);
            rt::callMethod(module, "OpenForm",
                           {rt::Variant(std::int32_t{0}), rt::Variant(std::int32_t{1}), rt::Variant(true)});
        }
        return Run{rt::CLng(rt::getProperty(module, key)), out.str()};
    };
    const std::string customers =
        "SELECT (SELECT Count(*) FROM orgCustomer) || ':' || (SELECT Count(*) FROM orgBusinessEntity)";
    const std::string before = value(customers);

    // Cancel, after typing: nothing written, no key.
    Run cancelled =
        create("Customer.clsmain", "CustomerID", {},
               {{"frmNewCustomer.txtOfficialName", "Mueblería Ríos"}, {"frmNewCustomer.cmdCancel", nullptr}});
    EXPECT_EQ(cancelled.id, 0);
    EXPECT_EQ(cancelled.said, "[frmNewCustomer] opened\n[frmNewCustomer] closed: pressed cmdCancel\n");
    EXPECT_EQ(value(customers), before);

    // OK without the RFC is refused and the window stays; with it the customer is written.
    Run saved = create("Customer.clsmain", "CustomerID", {},
                       {{"frmNewCustomer.txtOfficialName", "Mueblería Ríos"},
                        {"frmNewCustomer.cmdOK", nullptr},
                        {"frmNewCustomer.txtRFC", "mri040404gh4"},
                        {"frmNewCustomer.cmdOK", nullptr}});
    EXPECT_EQ(saved.said,
              "[frmNewCustomer] opened\nNuevo cliente: Capture el campo \"RFC\": es obligatorio.\n"
              "[frmNewCustomer] closed: pressed cmdOK\n");
    ASSERT_GT(saved.id, 0);
    EXPECT_EQ(
        value("SELECT b.OfficialName || ':' || m.OfficialNumber || ':' || c.OwnedBusinessEntityID FROM orgCustomer c "
              "INNER JOIN orgBusinessEntity b ON b.BusinessEntityID = c.BusinessEntityID INNER JOIN "
              "orgBusinessEntityMainInfo m ON m.BusinessEntityID = b.BusinessEntityID WHERE c.CustomerID = ?",
              {rt::Variant(saved.id)}),
        "Mueblería Ríos:MRI040404GH4:" + std::to_string(eng->OwnedBusinessEntityID()));

    // A tender as the header typed it: OK alone writes the preset number, name and party.
    Run tender = create("Tender.clsmain", "TenderID",
                        {{"TenderNumber", rt::Variant(" LA-019-2026 ")}, {"BusinessEntityID", rt::Variant(3)}},
                        {{"frmNewTender.cmdOK", nullptr}});
    ASSERT_GT(tender.id, 0);
    EXPECT_EQ(
        value("SELECT TenderNumber || ':' || TenderName || ':' || BusinessEntityID || ':' || CreatedBy FROM orgTender "
              "WHERE TenderID = ?",
              {rt::Variant(tender.id)}),
        "LA-019-2026:LA-019-2026:3:" + std::to_string(eng->UserID()));
}

// The save spreads the customs entry's expenses again as a step of its own: a failing spread rolls
// the whole save back and is reported under SaveData.
TEST_F(PartyRecordsWindow, AFailingExpenseSpreadRollsTheSaveBack) {
    exec(
        "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, Rate, DiscountGlobalPerc) "
        "VALUES "
        "(900, 21, 3, 2, 1, 0)");
    exec("INSERT INTO docDocumentExtra (DocumentID, ProductImportID) VALUES (900, 5)");
    exec(
        "INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity, Total, DiscountPerc, CostPrice) VALUES "
        "(900, 2, 1, 100, 0, 0)");
    exec(
        "CREATE TRIGGER failSpread BEFORE UPDATE OF CostPrice ON docDocumentItem WHEN OLD.DocumentID = 900 "
        "BEGIN SELECT RAISE(ABORT, 'reparto rechazado'); END");
    editor::ucGeneral& p = open(7);
    const std::string before = value("SELECT DiscountGlobalPerc FROM docDocument WHERE DocumentID = 7");
    editor::setWindowMember(current(), "ProductImportID", rt::Variant(5));
    p.setGlobalDiscount(0.2);
    std::int32_t module = kInvoices;
    std::string source;
    try {
        document::ExecuteFunction(current(), "Save", module);
    } catch (const rt::Error& e) {
        source = e.source();
    }
    EXPECT_EQ(source, "SaveData");
    EXPECT_EQ(value("SELECT DiscountGlobalPerc FROM docDocument WHERE DocumentID = 7"), before);
    exec("DROP TRIGGER failSpread");
}

}  // namespace partyrecordswindowtest
