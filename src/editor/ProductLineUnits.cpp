// FillItemFromProduct's quantity steps: the line's unit and coefficient (and the price factor),
// pallets and pieces, the "Disponibilidad" warnings, the first lot by expiry and the stock column.
#include "editor/ProductLineFill.h"
#include "editor/ProductLineRow.h"
#include "model/DocumentKinds.h"
#include "model/Lookups.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"

namespace editor {

namespace {

std::string unitText(const rt::Variant& v) { return engine::textOf(v); }

void tellAvailability(const std::string& text) {
    ui::messages().show({text, "Disponibilidad", ui::MsgIcon::Information, ui::MsgButtons::Ok, 1});
}

}  // namespace

// The row's own depot wins over the header's. The result can still be 0 when neither is chosen,
// which callers have to handle.
std::int32_t ProductLineFill::lineDepot() const {
    const std::int32_t depot = engine::toId(engine::getValue(row_.cell("DepotID")));
    return depot != 0 ? depot : doc_.DepotID;
}

// Chooses or keeps the line's unit and writes its coefficient. Only the second path, where the
// unit was there before the product, can move k_ away from 1; priceStep then multiplies the price
// by it.
void ProductLineFill::unitStep(const Product& p) {
    const std::string unit = text("Unit");
    if (unit.empty()) {
        // A new line: the party's unit, else the base unit; the price is already per line unit.
        std::string chosen;
        if (doc_.DocRecipient == model::Recipient::Customer)
            chosen = unitText(p.UnitSale);
        else if (doc_.DocRecipient == model::Recipient::Supplier)
            chosen = unitText(p.UnitBuy);
        // Covers documents with neither party and products that have no unit for that party.
        if (chosen.empty()) chosen = unitText(p.Unit);
        row_.setCell("Unit", rt::Variant(chosen));
        row_.setCell("CoefUnit", rt::Variant(model::GetUnitConversionCoef(p.ID, unitText(p.UnitFiscal), chosen)));
        return;
    }
    // A unit chosen before the product: the party's reference units in one line unit.
    std::string reference;
    if (doc_.DocRecipient == model::Recipient::Customer)
        reference = unitText(p.UnitSale);
    else if (doc_.DocRecipient == model::Recipient::Supplier)
        reference = unitText(p.UnitBuy);
    // The fallback here is the fiscal unit, not the base unit used for a new line.
    if (reference.empty()) reference = unitText(p.UnitFiscal);
    const double c = model::GetUnitConversionCoef(p.ID, reference, unit);
    // A coefficient of 0 gives no usable conversion; keeping k_ at 1 avoids a zero price. With
    // pieces as reference and a box of 12 as the line unit, c is 12 and a price of 5 per piece
    // becomes 60 per box.
    if (c != 0) k_ = c;
    row_.setCell("CoefUnit", rt::Variant(k_));
}

void ProductLineFill::palletAndPieces(const Product& p) {
    if (row_.hasColumn("Tarimas")) {
        const double boxes = engine::toNumber(engine::getValue(p.BoxesPerPallet));
        // The test avoids a division by zero and leaves the cell alone when the product has no box
        // count. A quantity of 30 with 12 boxes per pallet gives 2.5.
        if (boxes > 0) row_.setCell("Tarimas", rt::Variant(number("Quantity") / boxes));
    }
    if (row_.hasColumn("Unidades"))
        row_.setCell("Unidades", rt::Variant(engine::toNumber(engine::getValue(p.QtyPerBox)) * number("Quantity")));
}

// Shows at most one message and writes nothing to the row. Products that may not go negative are
// checked against GetProductStock; the others only against the quantity present in the depot.
void ProductLineFill::stockWarnings(const Product& p) {
    if (engine::toId(engine::getValue(p.ProductTypeID)) == engine::productType::kUnchecked) return;
    const std::string key1 = text("MatrixKey1");
    const std::string key2 = text("MatrixKey2");
    // True when the product has a matrix dimension whose key is still blank in the row, so its
    // stock cannot be looked up per combination.
    const bool keysMissing = (key1.empty() && p.MatrixID1 > 0) || (key2.empty() && p.MatrixID2 > 0);
    const double quantity = number("Quantity");
    // An empty CanSaleNegative counts as permission to sell below zero.
    const bool mayGoNegative = p.CanSaleNegative.isNull() || engine::toNumber(p.CanSaleNegative) != 0;
    if (!mayGoNegative) {
        // Document types numbered up to Quote give no shortfall warning for these products.
        if (doc_.DocumentTypeID <= model::DocKind::Quote) return;
        const std::int32_t depot = lineDepot();
        const std::string unit = text("Unit");
        // A matrix product without its keys counts its own quantity as available.
        const double stock = keysMissing ? quantity : eng_.GetProductStock(p.ID, depot, unit, key1, key2);
        // Only a stock below zero gets the first text. A stock of 0 or 3 against a quantity of 5
        // gets the second, which names the amount; a stock equal to the quantity gives none.
        if (stock < 0)
            tellAvailability("Este producto no tiene disponibilidad y no se puede vender en negativo");
        else if (stock < quantity)
            tellAvailability(stockShortfallMessage(stock, unit));
        return;
    }
    const std::int32_t depot = lineDepot();
    if (doc_.StockAffectation != -1 || depot <= 0 || keysMissing) return;
    // Keys are passed on only for a matrix product, so leftover keys in the row do not narrow the
    // count of a plain one.
    const bool matrix = p.MatrixID1 > 0 || p.MatrixID2 > 0;
    const double present = engine::toNumber(engine::getValue(model::GetProductQuantityPresent(
        p.ID, depot, std::string(), matrix ? key1 : std::string(), matrix ? key2 : std::string())));
    if (present < quantity) tellAvailability("Este producto no tiene cantidad presente suficiente en este almacén");
}

// Proposes a lot only where goods leave a depot: the source depot of a two-depot document, or the
// header's depot when a depot document takes stock out. In other cases depot stays 0 and the row
// is untouched. The row's own DepotID is not consulted here, unlike in lineDepot.
void ProductLineFill::lotStep(const Product& p) {
    std::int32_t depot = 0;
    if (doc_.DocRecipient == model::Recipient::TwoDepots)
        depot = doc_.DepotIDFrom;
    else if (doc_.DocRecipient == model::Recipient::Depot && doc_.StockAffectation < 0)
        depot = doc_.DepotID;
    if (depot <= 0) return;
    engine::RecordsetRef rs = eng_.db().GetRecordset(
        "SELECT * FROM vwQTVProductLotKardex WHERE DepotID=? AND ProductID = ? ORDER BY ExpirationDate",
        {rt::Variant(depot), rt::Variant(p.ID)});
    engine::requireOpen(eng_.db(), rs);
    // With no lot on record, the Lot and ExpirationDate cells keep what they held.
    if (rs->eof()) return;
    row_.setCell("Lot", rt::Variant(engine::textOf(rs->value("Lot"))));
    row_.setCell("ExpirationDate", rt::Variant(engine::textOf(rs->value("ExpirationDate"))));
}

void ProductLineFill::stockColumn(std::int32_t productID, const std::string& unit) {
    if (!doc_.ShowProductStock) return;
    const std::int32_t depot = lineDepot();
    // A depot below 1 is passed as 0. The not-found path arrives here with an empty unit.
    row_.setCell("ProductStock", rt::Variant(eng_.GetProductStock(productID, depot >= 1 ? depot : 0, unit)));
}

}  // namespace editor
