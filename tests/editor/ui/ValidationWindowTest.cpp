// The checks before a save through the document window of the demo invoice module: the window's
// Save refuses a new invoice without a customer, a project typed in the header is stored after
// the user's Yes and a typed folio with letters is split, as the user sees it in the widgets.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "EditorWindowTest.h"
#include "host/ExecuteFunction.h"
#include "platform/ui/ItemDataCombo.h"

namespace {

using windowtest::kInvoices;

class ValidationWindow : public editortest::EditorWindow {
protected:
    void run(const char* command) {
        std::int32_t module = kInvoices;
        document::ExecuteFunction(current(), command, module);
    }
    std::string value(const std::string& sql) {
        const rt::Variant v = db->ExecuteScalar(sql);
        return v.isNull() ? std::string("NULL") : rt::CStr(v);
    }
};

TEST_F(ValidationWindow, SaveRefusesANewInvoiceWithoutACustomer) {
    editor::ucGeneral& p = open(0);
    auto* party = qobject_cast<ui::ItemDataCombo*>(p.control("cboBusinessEntity"));
    party->setListIndex(-1);
    const std::string before = value("SELECT COUNT(*) FROM docDocument");
    run("Save");
    ASSERT_GE(messages.count(), 1u);
    EXPECT_EQ(messages.entries().front().title + ": " + messages.entries().front().text,
              "Validación: Tiene que escoger un cliente en la lista");
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocument"), before);
    EXPECT_EQ(current()->ID, 0);
}

TEST_F(ValidationWindow, ATypedProjectAndATypedFolioOfAStoredInvoice) {
    editor::ucGeneral& p = open(7);
    hideCfdiReceiverFields(p);
    auto* project = qobject_cast<ui::ItemDataCombo*>(p.control("cboProject"));
    project->setListIndex(-1);
    project->setText(QStringLiteral("Obra 'Norte'"));
    qobject_cast<ui::ItemDataCombo*>(p.control("cboFolioPrefix"))->setText(QString());
    qobject_cast<QLineEdit*>(p.control("txtFolio"))->setText(QStringLiteral("AB12"));
    messages.queueAnswer(ui::MsgResult::Yes);
    EXPECT_TRUE(p.ValidData()) << (messages.count() ? messages.last().text : std::string());
    EXPECT_EQ(value("SELECT ProjectName FROM orgProject WHERE ProjectName LIKE 'Obra%'"), "Obra 'Norte'");
    ASSERT_GE(project->ListIndex(), 0);
    EXPECT_EQ(std::to_string(project->ItemData(project->ListIndex())),
              value("SELECT ProjectID FROM orgProject WHERE ProjectName = 'Obra ''Norte'''"));
    EXPECT_EQ(text(p, "cboFolioPrefix"), "AB");
    EXPECT_EQ(text(p, "txtFolio"), "12");
}

}  // namespace
