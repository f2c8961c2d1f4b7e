// The editor's "CopyToPurchaseOrder": the window's values and the editor's header (party, supplier
// record, global discount, selected lists and whether they are shown, title and comments) handed to
// the conversion, with the library's document windows.
#include <QPlainTextEdit>

#include "ConversionWindow.h"
#include "editor/CopyToPurchaseOrder.h"
#include "ucGeneral.h"

namespace editor {

void ucGeneral::CopyToPurchaseOrder() {
    const ConversionSource window = windowConversionSource(Frm);
    PurchaseOrderSource s;
    s.DocumentID = window.DocumentID;
    s.ModuleID = window.ModuleID;
    s.DocumentTypeID = window.DocumentTypeID;
    s.DocRecipient = window.DocRecipient;
    s.CurrencyID = window.CurrencyID;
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
