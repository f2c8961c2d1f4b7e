#include "EditorResize.h"

#include "HeaderLayout.h"
#include "PassOver.h"
#include "TotalsLayout.h"

namespace editor {

bool cfdiPaymentFields(std::int32_t documentTypeID) noexcept {
    switch (documentTypeID) {
    case 5: case 6: case 7: case 8: case 9: case 12: case 13: case 39:
        return true;
    default:
        return false;
    }
}

void SetControlsAnexo20v33(EditorControls& c, bool paymentFields) {
    for (const char* name : {"lblUsoCFDIReceptor", "cboUsoCFDIReceptor", "lblFormaDePago", "cboFormaDePago",
                             "lblPaymentCondition", "cboPaymentCondition"})
        c.show(name, paymentFields);
}

void UserControl_Resize(EditorControls& c, std::int32_t width, std::int32_t height, std::int32_t payment) {
    passOver([&] {
        EditorControl& tabs = c.at("SSTab1");
        tabs.Width = width - 2 * tabs.Left;
        for (const char* name : {"jgdItems", "jgdItemsHorasExtra", "jgdItemsIncapacidades"})
            c.at(name).Width = tabs.Width - 2 * c.at(name).Left;
        for (const char* name : {"txtComments", "fraCFDI"}) c.at(name).Width = tabs.Width - 2 * c.at(name).Left;
        EditorControl& folio = c.at("txtFolio");
        folio.Left = width - folio.Width - 120;
        c.at("cboFolioPrefix").Left = folio.Left - c.at("cboFolioPrefix").Width - 60;
        c.at("picTitle(0)").Width = c.at("cboFolioPrefix").Left - c.at("lblFolio").Width - 240;
    });
    passOver([&] {
        EditorControl& totals = c.at("picTotals");
        EditorControl& footer = c.at("picFooter");
        totals.Left = width - totals.Width - 60;
        c.at("picBalance").Left = totals.Left;
        footer.Width = totals.Left - footer.Left - 60;
    });
    passOver([&] { ArrangeTotalsPanel(c); });
    passOver([&] { ResizeFooterHeight(c, height, payment); });
    passOver([&] { ArrangeStatusLabels(c); });
}

}  // namespace editor
