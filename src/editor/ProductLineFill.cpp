// The frame of FillItemFromProduct: the edit guard, the one read of the product row, the
// not-found path and the steps in their order; the unit, stock and lot steps are in
// ProductLineUnits.cpp, the discount, price and cost steps in ProductLinePrice.cpp.
#include "editor/ProductLineFill.h"

#include "editor/MatrixCapture.h"

#include "editor/ProductLineRow.h"
#include "model/DocumentKinds.h"
#include "model/TotalsCalculator.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Format.h"

namespace editor {

// The engine, row and state are held by reference and must outlive this object. The document is
// copied, so header changes made after construction are not seen by the steps.
ProductLineFill::ProductLineFill(engine::Engine& eng, ProductLineRow& row, const ProductLineDocument& doc,
                                 ProductLineState& state, ProductLineServices services)
    : eng_(eng), row_(row), doc_(doc), state_(state), services_(std::move(services)) {}

// Reads the cell afresh on each call, so a step sees what earlier steps wrote to the row.
double ProductLineFill::number(std::string_view key) const {
    return engine::toNumber(engine::getValue(row_.cell(key)));
}

std::string ProductLineFill::text(std::string_view key) const { return engine::textOf(row_.cell(key)); }

// Returns false with p untouched when no row matches. Most values stay as variants because some
// steps must tell null from zero: customerDiscount and stockWarnings both test isNull before
// converting.
bool ProductLineFill::readProduct(std::int32_t productID, Product& p) {
    // Only a live product reaches a line: a deleted one takes the not-found path.
    engine::RecordsetRef rs = eng_.db().GetRecordset(
        "SELECT * FROM orgProduct WHERE ProductID = ? AND DeletedOn Is Null", {rt::Variant(productID)});
    engine::requireOpen(eng_.db(), rs);
    if (rs->eof()) return false;
    p.ID = productID;
    p.ProductName = rs->value("ProductName");
    p.ProductKey = rs->value("ProductKey");
    p.Cuota = rs->value("Cuota");
    p.CuotaIVAsIEPS = rs->value("CuotaIVAsIEPS");
    p.ApplyGlobalDiscount = rs->value("ApplyGlobalDiscount");
    p.ApplyCustomerDiscount = rs->value("ApplyCustomerDiscount");
    p.DiscountPerLineNotAllowed = rs->value("DiscountPerLineNotAllowed");
    p.Unit = rs->value("Unit");
    p.UnitSale = rs->value("UnitSale");
    p.UnitBuy = rs->value("UnitBuy");
    p.UnitFiscal = rs->value("UnitFiscal");
    p.SalePriceTypeID = rs->value("SalePriceTypeID");
    p.CurrencyID = rs->value("CurrencyID");
    p.CostPrice = rs->value("CostPrice");
    p.CanSaleNegative = rs->value("CanSaleNegative");
    p.ProductTypeID = rs->value("ProductTypeID");
    p.BoxesPerPallet = rs->value("BoxesPerPallet");
    p.QtyPerBox = rs->value("QtyPerBox");
    p.MatrixID1 = engine::toId(engine::getValue(rs->value("MatrixID1")));
    p.MatrixID2 = engine::toId(engine::getValue(rs->value("MatrixID2")));
    return true;
}

// Clears the product but keeps the unit price, description and unit already in the row. The
// quantity is set before the total is computed because LineTotal reads it back from the cell: an
// empty quantity with a price of 50 is totalled as 1 at 50.
void ProductLineFill::notFound() {
    if (number("Quantity") == 0) row_.setCell("Quantity", rt::Variant(1.0));
    row_.setCell("ProductID", rt::Variant(std::int32_t{0}));
    row_.setCell("ProductKey", rt::Variant(std::string()));
    row_.setCell("Total", rt::Variant(model::TotalsCalculator::LineTotal(
                              number("Quantity"), number("UnitPrice"),
                              model::TotalsCalculator::UnitPriceDecimalsFor(doc_.DocRecipient))));
}

// Runs the steps on the row in an order they depend on, since they pass results through its cells
// and k_. unitStep comes first: it sets the price factor for priceStep and the Unit cell that
// stockWarnings and costStep read. customerDiscount precedes priceStep, which may overwrite
// DiscountPerc with the price-list discount. The total follows the price.
void ProductLineFill::FillItemFromProduct(std::int32_t productID) {
    // A document never saved (ID 0) passes whatever its flags say; a saved one must be editable
    // and not locked.
    if (doc_.ID > 0 && (doc_.LockCFDData || !doc_.AllowEdit)) return;
    // k_ is a member and unitStep does not assign it on every path, so a factor left by an earlier
    // call would multiply this price.
    k_ = 1;
    Product p;
    if (!readProduct(productID, p)) {
        notFound();
        // Asks with the id the caller gave, because the row's ProductID is 0 by now.
        stockColumn(productID, std::string());
        return;
    }
    row_.setCell("Description", rt::Variant(engine::textOf(p.ProductName)));
    row_.setCell("ProductID", rt::Variant(productID));
    unitStep(p);
    palletAndPieces(p);
    // Both steps concern only customer documents that take stock out; warnings show messages but
    // do not stop the fill.
    if (doc_.StockAffectation < 0 && doc_.DocRecipient == model::Recipient::Customer) {
        customerDiscount(p);
        stockWarnings(p);
    }
    if (row_.hasColumn("Lot")) lotStep(p);
    row_.setCell("ApplyGlobalDiscount", engine::getValue(p.ApplyGlobalDiscount));
    row_.setCell("ProductKey", rt::Variant(engine::textOf(p.ProductKey)));
    row_.setCell("Cuota", rt::Variant(engine::textOf(p.Cuota)));
    row_.setCell("CuotaIVAsIEPS", p.CuotaIVAsIEPS);
    if (doc_.SupplierID > 0)
        row_.setCell(
            "ProductSupplierKey",
            rt::Variant(engine::textOf(eng_.DLookup("RefSupplier", "orgProductSupplier", "ProductID=? AND SupplierID=?",
                                                    {rt::Variant(productID), rt::Variant(doc_.SupplierID)}))));
    priceStep(p);
    if (services_.ApplyDefaultTax) services_.ApplyDefaultTax();
    // Supplier documents skip this, so their CostPrice and TotalCost cells are left as they were.
    if (doc_.DocRecipient != model::Recipient::Supplier) costStep(p);
    const double coefficient = services_.GetExtraFieldsCoefficient ? services_.GetExtraFieldsCoefficient() : 1.0;
    row_.setCell("Total", rt::Variant(model::TotalsCalculator::LineTotal(
                              number("Quantity"), number("UnitPrice"),
                              model::TotalsCalculator::UnitPriceDecimalsFor(doc_.DocRecipient), coefficient)));
    // Comes after the total because the dialog's template is built from the row's cells.
    matrixCapture(p);
    // The unit is read back from the row, so the stock is asked for in the unit that unitStep
    // chose or kept.
    stockColumn(productID, text("Unit"));
}

// Either matrix id above 0 makes it a matrix product. The state flag is set before the setting is
// checked, so it is raised even when the dialog is turned off or not supplied.
void ProductLineFill::matrixCapture(const Product& p) {
    if (p.MatrixID1 <= 0 && p.MatrixID2 <= 0) return;
    state_.ProductIsMatrix = true;
    if (eng_.GetDefaultValue("UseFormMatrixCapture") != "1" || !services_.CaptureMatrix) return;
    MatrixLineTemplate t = matrixLineOf(row_);
    t.ProductID = p.ID;
    if (services_.RefreshGrid) services_.RefreshGrid();
    if (services_.CaptureMatrix(t)) {
        if (services_.TakeLinesCount) services_.TakeLinesCount();
        if (services_.RefreshGrid) services_.RefreshGrid();
    }
}

std::string stockShortfallMessage(double stock, const std::string& unit) {
    return "Este producto solo tiene " + rt::Format(rt::Variant(stock), "Standard") + " " + unit +
           " disponibles y no se puede vender en negativo";
}

}  // namespace editor
