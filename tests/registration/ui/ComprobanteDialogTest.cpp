// "Comprobante": the receipt types above 1, the boxes each type shows, the folio's caption, the
// two refusals of OK and what comes back after OK or Cancel.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "model/ModelFixture.h"
#include "platform/ui/ItemDataCombo.h"
#include "registration/ui/frmComprobante.h"

namespace {

// Tests the dialog without ever showing it: fields are set, init() fills the widgets, and buttons
// are pressed with click(). The helpers read and drive the widgets directly, and the refusals land
// in the fixture's `messages`.
class ComprobanteDialog : public ModelDb {
protected:
    // The shown boxes as "folio,serie,rfc" flags, e.g. "110".
    static std::string boxes(const registration::frmComprobante& d) {
        // isHidden() looks at the widget's own hide flag. isVisible() would be false for every box
        // here, because the dialog itself is never shown.
        std::string out;
        // A box counts only together with its caption, so a box left without its label gives '0'
        // and fails the comparison. The last flag needs both RFC labels.
        out += !d.txtFolio->isHidden() && !d.lblFolio->isHidden() ? '1' : '0';
        out += !d.txtSerie->isHidden() && !d.lblSerie->isHidden() ? '1' : '0';
        out += !d.txtRFC->isHidden() && !d.lblRFC->isHidden() && !d.lblRFC2->isHidden() ? '1' : '0';
        return out;
    }
    static void choose(registration::frmComprobante& d, int type) {
        // Selects by type number, not by position: type 2 is at index 0. Changing the index also
        // runs the dialog's own reaction, which the tests rely on for boxes, caption and
        // TipoComprobanteID.
        d.cboTipoComprobante->setListIndex(d.cboTipoComprobante->findItemData(type));
    }
};

TEST_F(ComprobanteDialog, OffersTheTypesAboveOneAndShowsTheBoxesOfEach) {
    registration::frmComprobante dialog;
    dialog.init();
    // Cancelled is already true after init(), so a dialog closed by any way other than an accepted
    // OK reads as cancelled.
    EXPECT_TRUE(dialog.Cancelled);
    std::string listed;
    for (int i = 0; i < dialog.cboTipoComprobante->ListCount(); ++i)
        listed += std::to_string(dialog.cboTipoComprobante->ItemData(i)) + "=" +
                  dialog.cboTipoComprobante->List(i).toStdString() + ";";
    EXPECT_EQ(listed, "2=Nota de venta;3=Recibo simple;4=Comprobante del extranjero;5=Sin comprobante;");
    EXPECT_EQ(dialog.cboTipoComprobante->ListIndex(), -1);
    EXPECT_EQ(boxes(dialog), "000");
    // The order matters, as one dialog goes through all the cases. Type 4 hides the folio and
    // keeps the caption type 3 left, "No. Factura"; type 5 hides it after type 2 and keeps
    // "Folio".
    struct Case {
        int type;
        const char* boxes;
        const char* caption;
    } const cases[] = {{2, "110", "Folio"},
                       {3, "101", "No. Factura"},
                       {4, "000", "No. Factura"},
                       {2, "110", "Folio"},
                       {5, "000", "Folio"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        choose(dialog, c.type);
        // The field follows the list at once, before OK is pressed.
        EXPECT_EQ(dialog.TipoComprobanteID, c.type);
        EXPECT_EQ(boxes(dialog), c.boxes);
        EXPECT_EQ(dialog.lblFolio->text().toStdString(), c.caption);
    }
}

TEST_F(ComprobanteDialog, OpensWithTheDocumentsValuesAndReturnsOnlyTheShownBoxes) {
    registration::frmComprobante dialog;
    dialog.TipoComprobanteID = 2;
    dialog.Folio = "A-15";
    dialog.Serie = "FAC";
    dialog.ComprobanteTaxID = "EXT-1";
    dialog.init();
    EXPECT_EQ(dialog.cboTipoComprobante->ListIndex(), 0);
    EXPECT_EQ(boxes(dialog), "110");
    EXPECT_EQ(dialog.txtFolio->text().toStdString(), "A-15");
    EXPECT_EQ(dialog.txtSerie->text().toStdString(), "FAC");
    choose(dialog, 3);  // the folio typed so far stays; the series is not returned
    // The blanks are deliberate: the tax ID must come back exactly as typed, untrimmed.
    dialog.txtRFC->setText(QStringLiteral(" EXT-2 "));
    dialog.cmdOK->click();
    ASSERT_FALSE(dialog.Cancelled) << messages.count();
    EXPECT_EQ(dialog.TipoComprobanteID, 3);
    EXPECT_EQ(dialog.Folio, "A-15");
    // Type 3 shows "101", so the series "FAC" loaded at the start is hidden and comes back empty.
    EXPECT_EQ(dialog.Serie, "");
    EXPECT_EQ(dialog.ComprobanteTaxID, " EXT-2 ");
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(ComprobanteDialog, OKRefusesNoTypeAndAnEmptyFolio) {
    struct Case {
        int storedType;
        int chosen;  // 0: none
        const char* text;
        const char* title;
    } const cases[] = {
        {0, 0, "Tiene que escoger un tipo de comprobante en la lista", "Información del comprobante"},
        {1, 0, "Tiene que escoger un tipo de comprobante en la lista", "Información del comprobante"},
        {0, 2, "Tiene que llenar el 'Folio'", "Información del recibo"},
        {0, 3, "Tiene que llenar el 'No. Factura'", "Información del recibo"},
    };
    // Stored type 1 is not in the list, so it opens with nothing selected and is refused just like
    // 0. With a type chosen, the refusal quotes the folio's current caption: 'Folio' for 2, 'No.
    // Factura' for 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedType) + "/" + std::to_string(c.chosen));
        // The recorded messages outlive each dialog, so they are cleared for the count of one to
        // hold per case.
        messages.clear();
        registration::frmComprobante dialog;
        dialog.TipoComprobanteID = static_cast<std::int16_t>(c.storedType);
        dialog.init();
        if (c.chosen) choose(dialog, c.chosen);
        dialog.cmdOK->click();
        EXPECT_TRUE(dialog.Cancelled);
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, c.text);
        EXPECT_EQ(messages.last().title, c.title);
    }
    // A type without boxes needs no folio; Cancel after a change leaves Cancelled.
    messages.clear();
    registration::frmComprobante dialog;
    dialog.Folio = "9";
    dialog.init();
    choose(dialog, 5);
    dialog.cmdOK->click();
    EXPECT_FALSE(dialog.Cancelled);
    // Type 5 shows no folio box, so the "9" the dialog opened with is dropped on OK.
    EXPECT_EQ(dialog.Folio, "");
    registration::frmComprobante cancelled;
    cancelled.init();
    choose(cancelled, 2);
    cancelled.cmdCancel->click();
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_EQ(messages.count(), 0u);
}

}  // namespace
