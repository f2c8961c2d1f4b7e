// "CopyToInvoice" from a document window carrying the real editor, through the dispatcher: the
// demo invoice copied into its own module becomes a corrective invoice, stored and opened.
#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "editor/ui/ucGeneral.h"

namespace {

using windowtest::kInvoices;

// Runs the copy of stored invoice 7 through the dispatcher and checks the resulting row and its
// lines in the database, on a window whose "ucGeneral" panel is the real editor.
class InvoiceFromWindow : public windowtest::WindowTest<> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        document::registerWindowPanel("ucGeneral", [](QWidget* parent) { return new editor::ucGeneral(parent); });
    }
};

TEST_F(InvoiceFromWindow, TheDispatcherRunsTheConversionOnTheStoredDocument) {
    // The target module comes from the parameters view under type 46, while the stored copy is
    // expected to carry type 5.
    const std::string corrective =
        value("SELECT ModuleID FROM vwQTVDocumentMainParameters WHERE DocumentTypeID = 46 AND DocRecipient = 1");
    // A lookup without a row reads as the text "NULL", so a missing corrective module stops the
    // test before any window opens.
    ASSERT_NE(corrective, "NULL");
    openForm(7);
    std::int32_t module = kInvoices;
    document::ExecuteFunction(current(), "CopyToInvoice", module);
    // An empty message list passes too; only the "not yet available" text fails.
    for (const auto& e : messages.entries())
        EXPECT_EQ(e.text.find("todavía no está disponible"), std::string::npos) << e.text;
    // The copy is found by its link to document 7, and its total is compared with the source's
    // own.
    EXPECT_EQ(value("SELECT ModuleID || ':' || DocumentTypeID || ':' || Title || ':' || Total FROM docDocument WHERE "
                    "SourceDocumentID = 7"),
              corrective + ":5:Factura Rectificativa de la No.F2:" +
                  value("SELECT Total FROM docDocument WHERE DocumentID = 7"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID = (SELECT DocumentID FROM docDocument WHERE "
                    "SourceDocumentID = 7)"),
              "3");
}

}  // namespace
