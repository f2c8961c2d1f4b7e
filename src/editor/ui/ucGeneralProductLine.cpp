// Putting a product into a line on the editor's grid: the grid's current row as the row of the
// Qt-free ProductLineFill, the window's and the header's values it reads, and the price list
// dialog it asks through.
#include "CurrentGridRow.h"
#include "ModuleParameterAccess.h"
#include "editor/ProductLineFill.h"
#include "editor/ProductLineRow.h"
#include "frmPriceList.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Error.h"
#include "WindowMembers.h"
#include "LineLookupsController.h"
#include "ucGeneral.h"

namespace editor {

namespace {

std::int32_t productLineWhole(const rt::ObjectRef& frm, const char* name) {
    return frm ? engine::toId(engine::getValue(windowMember(frm, name))) : 0;
}

// Any number other than zero counts as true, so both 1 and -1 do.
bool productLineFlag(const rt::ObjectRef& frm, const char* name) {
    return frm && engine::toNumber(engine::getValue(windowMember(frm, name))) != 0;
}

}  // namespace

// Copies the window's and header's values into doc, runs ProductLineFill on the grid's current
// row, and carries the price list and ProductIsMatrix back to the editor. The grid must already
// stand on the line to fill. Without an engine it raises before anything is written.
void ucGeneral::FillItemFromProduct(std::int32_t productID) {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "FillItemFromProduct");
    ProductLineDocument doc;
    doc.ID = productLineWhole(Frm, "ID");
    doc.AllowEdit = productLineFlag(Frm, "AllowEdit");
    doc.LockCFDData = productLineFlag(Frm, "LockCFDData");
    doc.DocRecipient = static_cast<std::int16_t>(productLineWhole(Frm, "DocRecipient"));
    doc.DocumentTypeID = static_cast<std::int16_t>(productLineWhole(Frm, "DocumentTypeID"));
    doc.ShowProductStock = productLineFlag(Frm, "ShowProductStock");
    doc.StockAffectation = document::GetNumericModuleParameter("StockAffectation", rt::Variant(Frm));
    doc.CustomerID = CustomerID;
    doc.SupplierID = SupplierID;
    doc.BusinessEntityID = BusinessEntityID;
    doc.CurrencyID = CurrencyID();
    doc.CurrencyRate = engine::toNumber(engine::getValue(rt::Variant(widgetText("txtCurrencyRate").toStdString())));
    doc.DepotID = comboItemData("cboDepot");
    doc.DepotIDFrom = comboItemData("cboDepotFrom");

    // Kept apart from state so that the end of the method can tell whether a step changed the
    // price list.
    const std::int32_t windowPriceList = productLineWhole(Frm, "PriceListID");
    ProductLineState state{windowPriceList, ProductIsMatrix};
    ProductLineServices services;
    // Holds the engine by value, so the shared pointer keeps it alive for as long as the service
    // exists. The other services hold the editor itself and must not outlive it.
    services.ChoosePriceList = [eng] {
        frmPriceList dialog;
        dialog.Baltrum = eng;
        dialog.init();
        dialog.exec();
        return PriceListChoice{dialog.Cancelled, dialog.PriceListID};
    };
    services.RefreshGrid = [this] { ui::RefreshGrid(&grid()); };
    services.TakeLinesCount = [this] { grid().setItemCount(binding_.count()); };
    services.ApplyDefaultTax = [this] { lineLookups_->ApplyDefaultTax(); };
    services.GetExtraFieldsCoefficient = [this] { return lineLookups_->GetExtraFieldsCoefficient(); };
    services.CaptureMatrix = [this](const MatrixLineTemplate& line) { return lineLookups_->CaptureMatrix(line); };

    CurrentGridRow row(grid());
    // The fill changes state, which keep reads afterwards, so state has to be declared before it
    // and outlive it.
    ProductLineFill fill(*eng, row, doc, state, std::move(services));
    // What the steps left in the window's price list and ProductIsMatrix stays, even when a
    // later step fails.
    auto keep = [&] {
        ProductIsMatrix = state.ProductIsMatrix;
        // The window is written only on a change: a list that was 3 and is still 3 causes no
        // write, while 3 turned into 5 writes 5.
        if (Frm && state.PriceListID != windowPriceList) setWindowMember(Frm, "PriceListID", rt::Variant(state.PriceListID));
    };
    try {
        fill.FillItemFromProduct(productID);
    } catch (...) {
        // The state is stored before the exception goes on to the caller, who still sees the
        // original error.
        keep();
        throw;
    }
    keep();
}

}  // namespace editor
