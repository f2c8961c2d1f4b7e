// The choose-one dialog and the OK/Cancel band every dialog ends with: the names a scripted user
// presses, the refusal of OK with nothing chosen, the chosen id, and Cancel.
#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/ChoiceDialog.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"

namespace {

// Drives a modal choose-one dialog from inside its own event loop: a test that presses buttons
// queues the clicks with a zero-delay timer, then blocks in exec() until one of them closes the
// dialog. DepotChoice builds its list and button band in the constructor, fills the list on load
// and notes the id handed to acceptChoice, whose answer decides whether OK may close. Messages go
// to a recorder for the length of a test, so a refusal is counted and read afterwards.
class DepotChoice : public ui::ChoiceDialog {
public:
    explicit DepotChoice(bool focusList = true)
        : ChoiceDialog(nullptr, "frmDepotChoice", QStringLiteral("Almacén"), 4680, 1560) {
        setRefusal("Tiene que escoger un almacén en la lista", "Validación", focusList);
        cboDepot = addChoiceList("cboDepot", 900, 120, 3600, 315);
        const ui::ButtonBand band =
            addButtonBand({.okLeft = 2040, .cancelLeft = 3315, .top = 810, .width = 1155, .height = 345});
        ok = band.ok;
        cancelButton = band.cancel;
    }
    ui::ItemDataCombo* cboDepot = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancelButton = nullptr;
    std::int32_t accepted = 0;
    bool refuseChoice = false;

protected:
    // Row 0 carries id 7 and row 1 id 12, so a test can tell a row number from an id. Index -1
    // leaves nothing selected, which the refusal of the first OK depends on.
    void onLoad() override {
        cboDepot->AddItem("Matriz", 7, -1);
        cboDepot->AddItem("Sucursal", 12, -1);
        cboDepot->setListIndex(-1);
    }
    // The id is noted before the answer is given, so a refused choice still shows which id was
    // offered.
    bool acceptChoice(std::int32_t id) override {
        accepted = id;
        return !refuseChoice;
    }
};

TEST(ChoiceDialog, OkWithNothingChosenIsRefusedThenTheChosenIdIsTaken) {
    ui::MessageRecorder messages;
    // Declared before the dialog, so the dialog is destroyed first and the recorder is still in
    // place while it goes.
    ui::ScopedMessageService scope(messages);
    DepotChoice dlg;
    EXPECT_EQ(dlg.objectName(), QString("frmDepotChoice"));
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Almacén"));
    bool openAfterRefusal = false;
    // Neither row has the id -1, so a timer that never ran would fail the later check for 12.
    std::int32_t chosenBeforeOk = -1;
    // Has to be queued before exec(), which does not return until the dialog closes; the timer
    // fires once its loop is running.
    QTimer::singleShot(0, [&] {
        dlg.findChild<QPushButton*>("cmdOK")->click();
        openAfterRefusal = dlg.isVisible();
        // Selects row 1, so chosenItem() must give 12, the item's id, and not 1.
        dlg.findChild<ui::ItemDataCombo*>("cboDepot")->setListIndex(1);
        chosenBeforeOk = dlg.chosenItem();
        dlg.findChild<QPushButton*>("cmdOK")->click();
    });
    dlg.exec();
    EXPECT_TRUE(openAfterRefusal);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Tiene que escoger un almacén en la lista");
    EXPECT_EQ(messages.last().title, "Validación");
    EXPECT_EQ(chosenBeforeOk, 12);
    EXPECT_FALSE(dlg.Cancelled);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.accepted, 12);
    EXPECT_EQ(dlg.chosenItem(), 12);
}

TEST(ChoiceDialog, ARefusedChoiceKeepsTheDialogOpenAndCancelLeavesItCancelled) {
    ui::MessageRecorder messages;
    ui::ScopedMessageService scope(messages);
    DepotChoice dlg;
    dlg.refuseChoice = true;
    bool openAfterOk = false;
    QTimer::singleShot(0, [&] {
        dlg.cboDepot->setListIndex(0);
        dlg.ok->click();
        openAfterOk = dlg.isVisible();
        // OK was refused, so this click is what lets exec() return.
        dlg.findChild<QPushButton*>("cmdCancel")->click();
    });
    dlg.exec();
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(dlg.accepted, 7);
    EXPECT_TRUE(dlg.Cancelled);
    EXPECT_EQ(messages.count(), 0u) << "the refusal of a chosen item is the dialog's own to tell";
}

TEST(ChoiceDialog, TheBandPlacesBothButtonsOnOneLineWithTheirCaptions) {
    DepotChoice dlg;
    EXPECT_EQ(dlg.ok->text(), QString("&Aceptar"));
    EXPECT_EQ(dlg.cancelButton->text(), QString("&Cancelar"));
    EXPECT_EQ(dlg.ok->y(), dlg.cancelButton->y());
    EXPECT_EQ(dlg.ok->size(), dlg.cancelButton->size());
    // With the numbers given to the band, OK ends at 2040 + 1155 = 3195 and Cancel starts at 3315.
    EXPECT_LT(dlg.ok->x() + dlg.ok->width(), dlg.cancelButton->x());
    EXPECT_FALSE(dlg.ok->isDefault());
}

TEST(DialogBase, ButtonBandTakesOtherNamesCaptionsAndTheDefaultButton) {
    ui::DialogBase dlg;
    const ui::ButtonBand band = dlg.addButtonBand({.okLeft = 3060,
                                                   .cancelLeft = 4260,
                                                   .top = 840,
                                                   .width = 1155,
                                                   .height = 345,
                                                   .okName = "cmdOk",
                                                   .okCaption = "&Aplicar fecha",
                                                   .cancelName = "cmdClose",
                                                   .cancelCaption = "&Cerrar",
                                                   .okIsDefault = true});
    EXPECT_EQ(dlg.findChild<QPushButton*>("cmdOk"), band.ok);
    EXPECT_EQ(dlg.findChild<QPushButton*>("cmdClose"), band.cancel);
    EXPECT_EQ(band.ok->text(), QString("&Aplicar fecha"));
    EXPECT_EQ(band.cancel->text(), QString("&Cerrar"));
    EXPECT_TRUE(band.ok->isDefault());
    QTimer::singleShot(0, [&] { band.ok->click(); });
    dlg.exec();
    EXPECT_FALSE(dlg.Cancelled);
    // The same dialog is run again after an OK, so Cancelled has to go back from false to true.
    QTimer::singleShot(0, [&] { band.cancel->click(); });
    dlg.exec();
    EXPECT_TRUE(dlg.Cancelled);
}

}  // namespace
