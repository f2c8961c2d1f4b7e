// The editor's "CopyToPurchaseOrder": the window's values and the editor's header (party, supplier
// record, global discount, selected lists and whether they are shown, title and comments) handed to
// the conversion, with the library's document windows.
#include <QPlainTextEdit>

#include "ConversionWindow.h"
#include "WindowMembers.h"
#include "editor/CopyToPurchaseOrder.h"
#include "runtime/Convert.h"
#include "ucGeneral.h"

namespace editor {

void ucGeneral::CopyToPurchaseOrder() {
    PurchaseOrderSource s;
    if (Frm) {
        s.DocumentID = rt::CLng(windowMember(Frm, "ID"));
        s.ModuleID = rt::CLng(windowMember(Frm, "ModuleID"));
        s.DocumentTypeID = rt::CLng(windowMember(Frm, "DocumentTypeID"));
        s.DocRecipient = rt::CLng(windowMember(Frm, "DocRecipient"));
        s.CurrencyID = rt::CLng(windowMember(Frm, "CurrencyID"));
    }
    s.BusinessEntityID = BusinessEntityID;
    s.SupplierID = SupplierID;
    s.DiscountGlobalPerc = DiscountGlobalPerc;
    const auto choice = [this](const char* name) {
        return HeaderChoice{comboItemData(name), controls_.visible(name)};
    };
    s.Depot = choice("cboDepot");
    s.Currency = choice("cboCurrency");
    s.Project = choice("cboProject");
    s.CostCenter = choice("cboCostCenter");
    s.SalesRep = choice("cboSalesRep");
    s.Campaign = choice("cboCampaign");
    s.Vehicle = choice("cboVehicle");
    s.Zone = choice("cboZone");
    s.Title = widgetText("txtTitle").toStdString();
    if (auto* comments = qobject_cast<QPlainTextEdit*>(control(QStringLiteral("txtComments"))))
        s.Comments = comments->toPlainText().toStdString();
    ConversionServices services;
    useLibraryServices(services, Frm);
    editor::CopyToPurchaseOrder(s, services);
}

}  // namespace editor
