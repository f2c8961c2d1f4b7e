// The options dialog of the globalized purchase invoices, offscreen: the count of the selection,
// the series of the module, the date picker only for the process date, and the series refusal.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ModelFixture.h"
#include "generation/GlobalizeInvoiceOptions.h"
#include "generation/ui/frmGlobalizeInvoice.h"

namespace {

// Drives the globalized invoice dialog by setting its widgets and clicking its buttons, then reads
// back the widgets, the Cancelled flag and options(). The fixture adds nothing to ModelDb, which
// supplies the database and the recorded messages. A dialog gets its ModuleID, and AllIDs where
// the caption matters, before init() fills it from them.
class GlobalizeInvoiceDialog : public ModelDb {};

TEST_F(GlobalizeInvoiceDialog, CountsTheSelectionAsTheListGivesIt) {
    // A trailing comma adds no document, so "5,6," counts 2, while an empty list still reads as
    // one.
    const std::pair<const char*, const char*> cases[] = {
        {"5,6,7", "3 documentos seleccionados"},
        {"5", "1 documento seleccionado"},
        {"", "1 documento seleccionado"},
        {"5,6,", "2 documentos seleccionados"},
    };
    for (const auto& [ids, caption] : cases) {
        SCOPED_TRACE(ids);
        EXPECT_EQ(generation::selectedDocumentsCaption(ids), caption);
    }
}

TEST_F(GlobalizeInvoiceDialog, OffersTheSeriesAndShowsThePickerOnlyForTheProcessDate) {
    // FP sits in two depots of module 940 but must be offered once, and ZZ belongs to module 941,
    // so the combo ends up with two entries: FP and GX.
    exec(
        "INSERT INTO engDocumentFolio (ModuleID, Serie, DepotID) VALUES (940, 'FP', 0), (940, 'FP', 1), (940, 'GX', "
        "0), "
        "(941, 'ZZ', 0)");
    generation::frmGlobalizeInvoice dlg;
    dlg.ModuleID = 940;
    dlg.AllIDs = "5,6,7";
    dlg.init();
    // Qt reports isVisible() as false for children of a window not yet shown, so the picker checks
    // need this call.
    dlg.show();
    EXPECT_EQ(dlg.lblSelectedDocuments->text().toStdString(), "3 documentos seleccionados");
    ASSERT_EQ(dlg.cboInvoiceSerie->count(), 2);
    EXPECT_EQ(dlg.cboInvoiceSerie->itemText(0).toStdString(), "FP");
    EXPECT_EQ(dlg.txtTitle->text().toStdString(), "Factura Globalizada");
    EXPECT_FALSE(dlg.chkSummarize->isChecked());
    EXPECT_TRUE(dlg.dtpDateInvoice->isVisible());
    dlg.cboDateInvoiceType->setCurrentIndex(1);
    EXPECT_FALSE(dlg.dtpDateInvoice->isVisible());
    dlg.cboDateInvoiceType->setCurrentIndex(0);
    EXPECT_TRUE(dlg.dtpDateInvoice->isVisible());

    dlg.cboDateInvoiceType->setCurrentIndex(2);
    dlg.cboInvoiceSerie->setCurrentIndex(1);
    dlg.chkSummarize->setChecked(true);
    dlg.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_FALSE(dlg.Cancelled);
    const auto o = dlg.options();
    EXPECT_EQ(o.Series, "GX");
    EXPECT_EQ(o.DateType, 2);
    EXPECT_TRUE(o.Summarize);
}

TEST_F(GlobalizeInvoiceDialog, NoSeriesChosenKeepsTheDialogOpen) {
    generation::frmGlobalizeInvoice dlg;
    dlg.ModuleID = 940;  // no series: one empty entry
    dlg.init();
    dlg.show();
    ASSERT_EQ(dlg.cboInvoiceSerie->count(), 1);
    EXPECT_EQ(dlg.cboInvoiceSerie->itemText(0).toStdString(), "");
    // Index -1 is no entry at all, unlike the empty entry at index 0; this is the state OK
    // refuses.
    dlg.cboInvoiceSerie->setCurrentIndex(-1);
    dlg.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_TRUE(dlg.Cancelled);
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Tiene que escoger una serie de facturación");
    EXPECT_EQ(messages.last().title, "Globalización");
    dlg.findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_TRUE(dlg.Cancelled);
}

}  // namespace
