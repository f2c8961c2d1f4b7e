/*
 * Works out the captions and colours that mark a cancelled or deleted document, as data: nothing
 * is painted here, and the caller applies the settings in list order. The same list serves both
 * states, so applying it for a normal document also removes an earlier marking.
 */
#include "editor/EditorMarking.h"

namespace editor {

CancelledMarking SetBackColorControlsBasedOnCancelledStatus(bool cancelled, bool deleted, bool validAtSat) {
    CancelledMarking m;
    m.off = cancelled || deleted;
    // Deleted wins over cancelled, and validAtSat counts only for a cancelled document that is not
    // deleted. In the normal state the caption stays unset.
    if (deleted)
        m.caption = "SUPRIMIDO";
    else if (cancelled)
        m.caption = validAtSat ? kCancelledValidAtSatCaption : "CANCELADO";
    const bool off = m.off;
    // Picks one of the two colours by state. A marked document gets 18 settings and a normal one
    // 17, because lblCancelled is then left out.
    auto set = [&](const char* control, ColourRole role, std::int32_t whenOff, std::int32_t otherwise) {
        m.colours.push_back({control, role, off ? whenOff : otherwise});
    };
    using R = ColourRole;
    set("picTitle(0)", R::Back, kAlarmColour, kPanelColour);
    set("chkValidated", R::Back, kAlarmColour, kPanelColour);
    set("lblTitleGeneral", R::Fore, kWhiteColour, kTitleBlueColour);
    // The label is hidden when not off; its colour is set only when it shows.
    if (off) set("lblCancelled", R::Fore, kWhiteColour, kWhiteColour);
    set("", R::Back, kPaleAlarmColour, kWhiteColour);
    for (const char* panel : {"picFooter", "picTotals", "picBalance"}) set(panel, R::Back, kAlarmColour, kPanelColour);
    set("jgdItems", R::Back, kPaleAlarmColour, kWhiteColour);
    set("SSTab1", R::Back, kPaleAlarmColour, kWhiteColour);
    // These checks return to white, whereas the invoice checks below return to the panel colour.
    for (const char* check : {"chkCustom1", "chkExpressDelivery"}) set(check, R::Back, kAlarmColour, kWhiteColour);
    for (const char* label : {"lblLabelTax", "lblLabelRetention"}) set(label, R::Fore, kWhiteColour, kOrangeColour);
    for (const char* check : {"chkInvoiceRequested", "chkPartialities", "chkInvoiceRequestedForPublicCustomer"})
        set(check, R::Back, kAlarmColour, kPanelColour);
    set("picLabels", R::Back, kAlarmColour, kPanelColour);
    return m;
}

std::vector<ColourSetting> ResetPicTitle(std::int32_t footerBackColour) {
    return {{"picTitle(0)", ColourRole::Back, footerBackColour},
            {"chkValidated", ColourRole::Back, footerBackColour},
            {"lblTitleGeneral", ColourRole::Fore, kTitleBlueColour}};
}

}  // namespace editor
