#include "editor/EditorTabs.h"
#include "model/DocumentKinds.h"

namespace editor {

std::array<bool, kTabCount> SetTabsVisibility(const TabsContext& ctx) {
    std::array<bool, kTabCount> shown{};
    shown[0] = true;
    // CFDi payment data: customer documents of a company that issues CFDi; sales and orders
    // only under the older version.
    const bool olderSale = ctx.CFDIAnexo20 != "3.3" && (ctx.DocumentTypeID == model::DocKind::Order ||
                                                        ctx.DocumentTypeID == model::DocKind::PurchaseOrder);
    shown[1] =
        ctx.CompanyIssuesCFDi && ctx.DocRecipient == model::Recipient::Customer && (ctx.CFDDocumentType || olderSale);
    shown[2] = ctx.number("ShowTransportTab") != 0;
    shown[3] = ctx.number("ShowApointmentTab") != 0;
    shown[4] = ctx.number("ShowDeliveryTab") != 0;
    shown[5] = shown[6] = ctx.DocumentTypeID == model::DocKind::PayrollReceipt;
    // A caption parameter the module lacks reads "0", which counts as a caption.
    shown[7] = ctx.number("ShowAdditionalInfo") != 0 || !ctx.text("Custom2Caption").empty() ||
               !ctx.text("Custom3Caption").empty() || !ctx.text("Custom4Caption").empty();
    shown[8] = ctx.number("OpenComments") != 0;
    return shown;
}

}  // namespace editor
