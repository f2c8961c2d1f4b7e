// The conversions of a document window carrying the real editor: the commands through the
// dispatcher on the demo invoice (document 7), and the credit note reached by name on the panel.
#include <gtest/gtest.h>

#include <string>

#include "WindowTestSupport.h"
#include "editor/ui/ucGeneral.h"
#include "runtime/DateTime.h"
#include "support/ServiceStandIns.h"

namespace conversionwindowtest {

using windowtest::kInvoices;

class ConversionsFromWindow : public windowtest::WindowTest<> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        document::registerWindowPanel("ucGeneral", [](QWidget* parent) { return new editor::ucGeneral(parent); });
        // Opportunities of the company: none in the installation.
        exec("INSERT INTO engModule (ModuleID, ModuleName, DLL) VALUES (970, 'Oportunidades', 'Document')");
        exec(
            "INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, Value) VALUES (970, 'General', "
            "'DocumentTypeID', '36'), (970, 'General', 'DocRecipient', '0')");
    }
    void run(const char* command) {
        std::int32_t module = kInvoices;
        document::ExecuteFunction(current(), command, module);
    }
    // The document made from the invoice in the module (all of them when 0).
    std::string made(std::int32_t moduleID = 0) {
        return value(
            "SELECT ModuleID || ':' || DocumentTypeID || ':' || DocRecipientID || ':' || Total || ':' || (SELECT "
            "COUNT(*) FROM docDocumentItem i WHERE i.DocumentID = d.DocumentID) FROM docDocument d WHERE "
            "SourceDocumentID = 7 AND (? = 0 OR ModuleID = ?)",
            {rt::Variant(moduleID), rt::Variant(moduleID)});
    }
    std::string invoice() {
        return value(
            "SELECT ModuleID || ':' || DocumentTypeID || ':' || Total || ':' || IFNULL(Globalized, 0) || ':' || "
            "(SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID = 7) FROM docDocument WHERE DocumentID = 7");
    }
};

TEST_F(ConversionsFromWindow, TheDispatcherRunsEachConversionOnTheStoredDocument) {
    struct Case {
        const char* command;
        const char* question;
        std::int32_t module;
        std::string made;  // ModuleID:DocumentTypeID:DocRecipientID:Total:lines of the new document
    } cases[] = {
        {"CopyToSale", "¿Está seguro de querer crear una nueva venta?", 158, "158:2:1:922.2:3"},
        {"CopyToQuote", "¿Está seguro de querer crear una nueva cotización?", 20, "20:1:1:922.2:3"},
        {"CopyToOpportunity", "¿Está seguro de querer crear una nueva oportunidad?", 970, "970:36:1:922.2:3"},
        // No order module of customers in the installation.
        {"CopyToOrder", "¿Está seguro de querer crear un nuevo pedido?", 0, "NULL"},
    };
    // Each into a module of its own, one after the other from the same window.
    openForm(7);
    // The CFDi 3.3 receiver combos hidden: the checks before a save ask nothing about them.
    for (const char* name : {"cboUsoCFDIReceptor", "cboFormaDePago", "cboPaymentCondition"})
        dynamic_cast<editor::ucGeneral*>(current()->widget()->panel("ucGeneral"))->control(name)->hide();
    for (const Case& c : cases) {
        messages.clear();
        const std::string before = invoice();
        messages.queueAnswer(ui::MsgResult::Yes);
        run(c.command);
        for (const auto& e : messages.entries())
            EXPECT_EQ(e.text.find("todavía no está disponible"), std::string::npos) << c.command << ": " << e.text;
        ASSERT_GE(messages.count(), 1U) << c.command;
        EXPECT_EQ(messages.entries().front().text, c.question) << c.command;
        EXPECT_EQ(c.module ? made(c.module)
                           : value("SELECT COUNT(*) FROM docDocument WHERE SourceDocumentID = 7 AND "
                                   "DocumentTypeID = 40"),
                  c.module ? c.made : "0")
            << c.command;
        EXPECT_EQ(invoice(), before) << c.command;
        if (c.module == 0) {
            EXPECT_EQ(messages.last().text,
                      "Se canceló la copia al documento de Pedido. No se realizará ningun acción.");
        } else {
            // The new document has a window of its own.
            bool shown = false;
            for (const auto& w : document::loadedDocumentWindows())
                shown =
                    shown || (w->ModuleID() == c.module &&
                              w->ID == std::stoi(value("SELECT DocumentID FROM docDocument WHERE SourceDocumentID = 7 "
                                                       "AND ModuleID = ?",
                                                       {rt::Variant(c.module)})));
            EXPECT_TRUE(shown) << c.command;
        }
    }
}

// The sale copy is dated for delivery with the window's own proposal, not the invoice's date.
TEST_F(ConversionsFromWindow, TheSaleCopyTakesTheWindowsDeliveryProposal) {
    eng->SaveDefaultValue("TimeToDeliveryOrder", rt::Variant("24"));
    exec("UPDATE docDocument SET DateDocDelivery = '2020-01-01 00:00:00' WHERE DocumentID = 7");
    openForm(7);
    for (const char* name : {"cboUsoCFDIReceptor", "cboFormaDePago", "cboPaymentCondition"})
        dynamic_cast<editor::ucGeneral*>(current()->widget()->panel("ucGeneral"))->control(name)->hide();
    rt::setClock([] { return rt::DateSerial(2025, 6, 2) + rt::TimeSerial(9, 30, 0); });  // a Monday
    messages.queueAnswer(ui::MsgResult::Yes);
    run("CopyToSale");
    rt::setClock({});
    EXPECT_EQ(value("SELECT DateDocDelivery FROM docDocument WHERE SourceDocumentID = 7 AND ModuleID = 158"),
              "2025-06-03 09:30:00");
}

TEST_F(ConversionsFromWindow, TheCreditNoteIsReachedByNameAndOpensModally) {
    openForm(7);
    const rt::Variant editorPanel(current()->panelNamed("ucGeneral"));
    ASSERT_TRUE(editorPanel.isObject());
    rt::callMethod(editorPanel, "GenerateCreditNote");
    EXPECT_EQ(made(), "NULL");
    EXPECT_EQ(messages.count(), 0U);

    exec("UPDATE docDocument SET Globalized = -1 WHERE DocumentID = 7");
    exec(
        "INSERT INTO docDocumentPayment (DocumentID, Amount, DeletedOn) VALUES (7, 100, Null), (7, 50, '2024-01-01 "
        "00:00:00')");
    // The window is asked for modally on the editor's tab; it is shown without waiting here.
    std::string asked;
    {
        document::DocumentWindowService* open = document::services().get<document::DocumentWindowService>();
        auto windows = testsupport::scoped<document::DocumentWindowService, testsupport::OpenFormFn>(
            [&](document::clsMain& host, std::int32_t id, const rt::Variant& tab, bool modal, std::int32_t hwnd) {
                asked = std::to_string(document::moduleState().ModuleID) + ":" + std::to_string(id) + ":" +
                        rt::CStr(tab) + ":" + (modal ? "modal" : "modeless");
                return open->OpenForm(host, id, tab, false, hwnd);
            });
        rt::callMethod(editorPanel, "GenerateCreditNote");
    }
    EXPECT_EQ(asked, "23:" + value("SELECT DocumentID FROM docDocument WHERE SourceDocumentID = 7") + ":1:modal");
    EXPECT_EQ(made(), "23:6:1:922.2:3");
    // The invoice's own payment and the live one added, not the deleted one.
    EXPECT_EQ(
        value("SELECT GROUP_CONCAT(Amount) FROM (SELECT Amount FROM docDocumentPayment WHERE DocumentID = (SELECT "
              "DocumentID FROM docDocument WHERE SourceDocumentID = 7) ORDER BY DocumentPaymentID)"),
        "922.2,100.0");
}

}  // namespace conversionwindowtest
