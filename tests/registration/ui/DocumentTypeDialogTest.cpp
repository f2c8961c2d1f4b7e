// "Tipo de documento": the modules that accept received XML, the proposals shown, the cost
// centre typed in other letter case or created on Yes, and OK without a module.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <string>

#include "model/ModelFixture.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "registration/ui/frmDocumentType.h"
#include "runtime/Convert.h"
#include "support/OwnCompany.h"

namespace {

// Opens the dialog on a database with three cost centres, one of them deleted. The tests compare
// what the combos list with what the table holds before and after OK.
class DocumentTypeDialog : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // Needs the engine that the base SetUp prepares, so it comes after it.
        workForCompany(*eng);
        exec("INSERT INTO orgCostCenter (CostCenterID, CostCenterName) VALUES (4, 'Obra Norte'), (5, 'Oficina')");
        // A row with DeletedOn set must stay out of the combo, yet it still counts in
        // costCenters().
        exec("INSERT INTO orgCostCenter (CostCenterID, CostCenterName, DeletedOn) VALUES (6, 'Cerrado', '2020-01-01')");
    }
    // Joins the items as "id=name" with ";" between them, so one comparison checks numbers, names
    // and order, e.g. "4=Obra Norte;5=Oficina".
    static std::string entries(const ui::ItemDataCombo* combo) {
        std::string out;
        for (int i = 0; i < combo->ListCount(); ++i)
            out += (out.empty() ? "" : ";") + std::to_string(combo->ItemData(i)) + "=" + combo->List(i).toStdString();
        return out;
    }
    // Counts deleted rows too: 3 at the start of each test, 4 once a cost centre has been created.
    std::int32_t costCenters() { return rt::CLng(scalar("SELECT COUNT(*) FROM orgCostCenter")); }
};

TEST_F(DocumentTypeDialog, ListsTheModulesThatAcceptReceivedXMLAndThePreselections) {
    struct Case {
        std::int32_t module;
        std::int16_t key;
        int moduleIndex;
        bool ticked;
    };
    // Module 33 is second in the list, hence index 1; 21 and 0 are not offered and select nothing.
    // For the key, 0 and 1 both open ticked, and only -1 opens unticked.
    for (const Case& c : {Case{33, 0, 1, true}, Case{21, 1, -1, true}, Case{0, -1, -1, false}}) {
        registration::frmDocumentType dialog;
        dialog.ModuleID = c.module;
        dialog.UseProductKey = c.key;
        dialog.CostCenterID = 5;
        dialog.init();
        EXPECT_TRUE(dialog.Cancelled);
        EXPECT_EQ(entries(dialog.cboDocumentType),
                  "32=Facturas de proveedores;33=Notas de crédito de proveedores;30=Compras");
        EXPECT_EQ(entries(dialog.cboCostCenter), "4=Obra Norte;5=Oficina");
        EXPECT_EQ(dialog.cboDocumentType->ListIndex(), c.moduleIndex) << c.module;
        // Cost centre 5 is the second live one, so it is at index 1 whatever the module is.
        EXPECT_EQ(dialog.cboCostCenter->ListIndex(), 1);
        EXPECT_EQ(dialog.chkUseProductKey->isChecked(), c.ticked) << c.key;
        EXPECT_TRUE(dialog.chkUseProductKey->isHidden());  // the installation default is 0
    }
}

TEST_F(DocumentTypeDialog, OKWithoutAModuleIsRefused) {
    registration::frmDocumentType dialog;
    dialog.ModuleID = 21;  // not among the modules offered
    dialog.init();
    dialog.cmdOK->click();
    EXPECT_TRUE(dialog.Cancelled);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Tiene que escoger un tipo de documento en la lista");
    EXPECT_EQ(messages.last().title, "Tipo de documento");
}

TEST_F(DocumentTypeDialog, OKGivesTheModulesTypeRecipientKeyChoiceAndCostCentre) {
    registration::frmDocumentType dialog;
    dialog.ModuleID = 32;
    dialog.UseProductKey = 0;
    dialog.init();
    // Typed in other letter case, the name still finds 'Obra Norte': its ID 4 is returned, the
    // combo moves to index 0, no question is asked and no row is added.
    dialog.cboCostCenter->setText(QStringLiteral("obra NORTE"));
    dialog.cmdOK->click();
    ASSERT_FALSE(dialog.Cancelled) << messages.count();
    EXPECT_EQ(dialog.ModuleID, 32);
    EXPECT_EQ(dialog.DocumentTypeID, 5);
    EXPECT_EQ(dialog.DocRecipientID, 2);
    // The dialog opened with 0, which ticks the box, and OK turns the tick into an explicit 1.
    EXPECT_EQ(dialog.UseProductKey, 1);
    EXPECT_EQ(dialog.CostCenterID, 4);
    EXPECT_EQ(dialog.cboCostCenter->ListIndex(), 0);
    EXPECT_EQ(costCenters(), 3);
    EXPECT_EQ(messages.count(), 0u);

    registration::frmDocumentType cleared;
    cleared.ModuleID = 33;
    cleared.UseProductKey = 1;
    cleared.init();
    cleared.chkUseProductKey->setChecked(false);
    cleared.cmdOK->click();
    ASSERT_FALSE(cleared.Cancelled);
    EXPECT_EQ(cleared.DocumentTypeID, 6);
    // An unticked box is returned as -1, not 0, since 0 would open ticked the next time.
    EXPECT_EQ(cleared.UseProductKey, -1);
    // With no cost centre typed or chosen, OK is accepted without a question and gives 0.
    EXPECT_EQ(cleared.CostCenterID, 0);
}

// A new name: No keeps the dialog open with nothing stored, Yes creates the cost centre.
TEST_F(DocumentTypeDialog, ANewCostCentreIsCreatedOnYesAndTheDialogStaysOnNo) {
    registration::frmDocumentType dialog;
    dialog.ModuleID = 32;
    dialog.init();
    dialog.cboCostCenter->setText(QStringLiteral("Obra Sur"));
    // The answer has to be queued before the click, because the question is asked and answered
    // inside it.
    messages.queueAnswer(ui::MsgResult::No);
    dialog.cmdOK->click();
    EXPECT_TRUE(dialog.Cancelled);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text,
              "El centro de costo 'Obra Sur' no existe. ¿Desea añadirlo a la lista de centros de costo?");
    EXPECT_EQ(messages.last().title, "Validación");
    EXPECT_EQ(costCenters(), 3);

    // The same dialog is pressed again with its text untouched, which shows that No left it
    // usable.
    messages.queueAnswer(ui::MsgResult::Yes);
    dialog.cmdOK->click();
    ASSERT_FALSE(dialog.Cancelled);
    EXPECT_EQ(costCenters(), 4);
    // Looks the row up by the ID the dialog returned, so the new row and the returned value must
    // agree. Joining with || gives NULL if any column is NULL, so an unset owner or creator would
    // fail too.
    EXPECT_EQ(engine::textOf(scalar("SELECT CostCenterName || '/' || OwnedBusinessEntityID || '/' || CreatedBy FROM "
                                    "orgCostCenter WHERE CostCenterID=?",
                                    {rt::Variant(dialog.CostCenterID)})),
              "Obra Sur/1/7");
}

// A failing data layer is shown under the dialog's title; the dialog stays open.
TEST_F(DocumentTypeDialog, DataLayerFailuresAreShown) {
    registration::frmDocumentType dialog;
    dialog.ModuleID = 32;
    dialog.init();
    dialog.cboCostCenter->setText(QStringLiteral("Obra Sur"));
    // Dropped only after init() has filled the lists, so the failure comes while OK is handled and
    // not while loading.
    exec("DROP TABLE orgCostCenter");
    messages.queueAnswer(ui::MsgResult::Yes);
    dialog.cmdOK->click();
    EXPECT_TRUE(dialog.Cancelled);
    // The first message is the question about the new name, the second the error.
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().title, "Tipo de documento");

    registration::frmDocumentType loading;
    // With the table gone, this dialog fails while loading; the error is shown as a message and
    // does not escape from init().
    loading.init();
    EXPECT_EQ(messages.count(), 3u);
    EXPECT_EQ(messages.last().title, "Tipo de documento");
}

}  // namespace
