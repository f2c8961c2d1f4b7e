// The cell-edit rules of the items grid but the product columns (ItemProductEntry.cpp).
#include "editor/ItemCellEdit.h"

#include <algorithm>
#include <cmath>

#include "editor/ItemsBinding.h"
#include "editor/ProductLineRow.h"
#include "model/DocumentKinds.h"
#include "model/Lookups.h"
#include "model/TotalsCalculator.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/SameAmount.h"
#include "runtime/Text.h"

namespace editor {

namespace {

// Removes every occurrence of the character, wherever it stands in the text.
std::string withoutChar(std::string text, char c) {
    text.erase(std::remove(text.begin(), text.end(), c), text.end());
    return text;
}

// Strips spaces only, not tabs or line breaks; a text of nothing but spaces gives "".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// The row and the state are held by reference and must outlive this object. The document values
// are copied, so a later change in the window or header is not seen by an object already built.
ItemCellEdit::ItemCellEdit(engine::Engine& eng, ProductLineRow& row, const ItemCellDocument& doc, ItemCellState& state,
                           ItemCellServices services)
    : eng_(eng), row_(row), doc_(doc), state_(state), services_(std::move(services)) {}

// Cell values pass through getValue and toNumber, so the rules can calculate with what the grid
// holds without converting it themselves.
double ItemCellEdit::number(std::string_view key) const { return engine::toNumber(engine::getValue(row_.cell(key))); }
std::string ItemCellEdit::text(std::string_view key) const { return engine::textOf(row_.cell(key)); }
std::int32_t ItemCellEdit::rowProduct() const { return engine::toId(engine::getValue(row_.cell("ProductID"))); }

void ItemCellEdit::checkQuantityPresent(std::int32_t productID) {
    if (services_.CheckQuantityPresent) services_.CheckQuantityPresent(productID, doc_.DepotID);
}

void ItemCellEdit::ColumnUpdated(std::string_view key) {
    if (services_.SetRedraw) services_.SetRedraw(false);
    // Repainting comes back on whatever happens in the rule.
    struct Redraw {
        // The guard is declared before the rule runs, so its destructor comes after the totals and
        // the delivery status as well, and also when an exception leaves the method.
        const ItemCellServices& s;
        ~Redraw() {
            if (s.SetRedraw) s.SetRedraw(true);
        }
    } redraw{services_};
    // Tells whether UpdateTotal runs after the rule. Rules that return a bool decide it
    // themselves, and the text-only columns switch it off. IEPSAmount and IVABase have a branch of
    // their own because otherColumn would answer false for them unless they were multiplying
    // fields.
    bool totals = true;
    if (key == "Description")
        description();
    else if (key == "IEPSPerc")
        totals = iepsRate();
    else if (key == "IEPSAmount" || key == "IVABase")
        totals = true;
    else if (key == "ProductKey")
        productKey();
    else if (key == "ProductSupplierKey")
        supplierKey();
    else if (key == "Quantity")
        totals = quantity();
    else if (key == "UnitPrice")
        totals = unitPrice();
    else if (key == "Rate")
        totals = lineRate();
    else if (key == "DiscountPerc")
        totals = discount();
    else if (key == "Lot") {
        lot();
        totals = false;
    } else if (key == "Unit")
        totals = unit();
    else if (key == "ExpenseName") {
        expenseName();
        totals = false;
    } else if (key == "CostPrice") {
        lineCost();
        // The totals are refreshed here, and the flag then goes false so that they are not worked
        // out twice.
        if (services_.UpdateTotal) services_.UpdateTotal();
        totals = false;
    } else {
        totals = otherColumn(key);
    }
    if (totals && services_.UpdateTotal) services_.UpdateTotal();
    // Runs after the totals for these three document types, whichever column was edited.
    if (doc_.DocumentTypeID == model::DocKind::Order || doc_.DocumentTypeID == model::DocKind::Delivery ||
        doc_.DocumentTypeID == model::DocKind::PurchaseOrder)
        if (services_.SetStatusDelivered) services_.SetStatusDelivered();
}

// The line's amount by the totals calculator's one form, its extra fields' coefficient being the
// factor of its price. The row's "Tipo cambio" is no factor: a line keeps no exchange rate of its
// own, and the live totals that follow work its amount out from the line alone, to this figure.
void ItemCellEdit::lineTotal() {
    // Without the service the coefficient is 1, which leaves quantity times unit price unchanged.
    const double coefficient = services_.GetExtraFieldsCoefficient ? services_.GetExtraFieldsCoefficient() : 1.0;
    row_.setCell("Total", rt::Variant(model::TotalsCalculator::LineTotal(
                              number("Quantity"), number("UnitPrice"),
                              model::TotalsCalculator::UnitPriceDecimalsFor(doc_.DocRecipient), coefficient)));
}

void ItemCellEdit::lineCost() {
    row_.setCell("TotalCost",
                 rt::Variant(model::TotalsCalculator::LineCost(number("Quantity"), number("CostPrice"),
                                                               model::TotalsCalculator::CostDecimalsSetting())));
}

void ItemCellEdit::priceByQuantity(std::int32_t productID) {
    // Price list 0: the product's quantity prices, whatever list the window remembers.
    row_.setCell("UnitPrice", rt::Variant(eng_.GetSalePrice(doc_.CustomerID, productID, doc_.CurrencyID,
                                                            doc_.CurrencyRate, number("Quantity"), 0)));
}

bool ItemCellEdit::quantity() {
    const std::int32_t product = rowProduct();
    // Products of sale price type 1 are priced by quantity. The new price has to be in the row
    // before lineTotal reads UnitPrice.
    if (engine::toNumber(engine::getValue(
            eng_.Dlookupvalue("SalePriceTypeID", "orgProduct", "ProductID=?", {rt::Variant(product)}))) == 1)
        priceByQuantity(product);
    if (number("Quantity") != doc_.QuantityDefault) lineTotal();
    if (doc_.DocumentTypeID == model::DocKind::FinishedGoodsEntry) {
        // A finished-goods entrance: the cost of one unit from the line's cost; with no quantity
        // the cost price stays.
        const double q = number("Quantity");
        // Here the cost runs the other way round than in the branch below: TotalCost is the given
        // figure and CostPrice follows, so 4 units with a TotalCost of 500 get a CostPrice of 125.
        if (q != 0) row_.setCell("CostPrice", rt::Variant(engine::toNumber(row_.cell("TotalCost")) / q));
    } else if (!text("CostPrice").empty()) {
        // For the other documents CostPrice is given and TotalCost follows the new quantity; a row
        // with an empty cost price is left alone.
        lineCost();
    }
    checkQuantityPresent(product);
    return true;
}

// Writes the price and currency of a product for the editor's supplier. Callers make sure that the
// user agreed or that there was no cost to replace, since this method overwrites without asking.
void ItemCellEdit::storeSupplierCost(std::int32_t productID, double price, std::int32_t currencyID,
                                     bool withReference) {
    engine::DataLayer& db = eng_.db();
    const engine::Params key = {rt::Variant(productID), rt::Variant(state_.SupplierID)};
    const bool exists = engine::toNumber(db.ExecuteScalar(
                            "SELECT COUNT(*) FROM orgProductSupplier WHERE ProductID=? AND SupplierID=?", key)) > 0;
    // Only the key pair is inserted, so that the one UPDATE below serves new and existing
    // relations alike.
    if (!exists) db.Execute("INSERT INTO orgProductSupplier (ProductID, SupplierID) VALUES (?, ?)", key);
    db.Execute("UPDATE orgProductSupplier SET CostPrice=?, CurrencyID=? WHERE ProductID=? AND SupplierID=?",
               {rt::Variant(price), rt::Variant(currencyID), key[0], key[1]});
    // The reference is written on request only. An empty key cell stores NULL, which replaces a
    // reference kept earlier.
    if (withReference) {
        const std::string reference = text("ProductSupplierKey");
        db.Execute("UPDATE orgProductSupplier SET RefSupplier=? WHERE ProductID=? AND SupplierID=?",
                   {reference.empty() ? rt::Variant::null() : rt::Variant(reference), key[0], key[1]});
    }
}

// The line total is renewed first, whatever follows. The rest concerns purchases with a positive
// price, a known supplier and a product in the row; it may store the price as the supplier's cost.
bool ItemCellEdit::unitPrice() {
    const double price = number("UnitPrice");
    if (!text("UnitPrice").empty()) lineTotal();
    const std::int32_t product = rowProduct();
    if (doc_.DocRecipient != model::Recipient::Supplier || price <= 0 || state_.SupplierID <= 0 || product <= 0)
        return true;
    engine::RecordsetRef relation =
        eng_.db().GetRecordset("SELECT CostPrice FROM orgProductSupplier WHERE ProductID=? AND SupplierID=?",
                               {rt::Variant(product), rt::Variant(state_.SupplierID)});
    engine::requireOpen(eng_.db(), relation);
    // Without a relation nothing is stored.
    if (relation->eof()) return true;
    const double cost = engine::toNumber(engine::getValue(relation->value("CostPrice")));
    // A relation without a cost is filled without asking. An existing cost is replaced only after
    // a Yes, and the question comes only when the two amounts differ as sameCents compares them.
    bool store = cost == 0;
    if (!store && !rt::sameCents(price, cost))
        store = ui::askYesNo("¿Desea actualizar el precio de este producto en relación con este proveedor?",
                             "Actualizar precio costo");
    // The window's currency goes with the price; when it is 0 the engine's currency is used
    // instead.
    if (store)
        storeSupplierCost(product, price, doc_.WindowCurrencyID != 0 ? doc_.WindowCurrencyID : eng_.CurrencyID(), true);
    return true;
}

bool ItemCellEdit::lineRate() {
    // A zero or negative rate is put back to 1 in the cell.
    if (number("Rate") <= 0) row_.setCell("Rate", rt::Variant(1.0));
    lineTotal();
    const std::int32_t product = rowProduct();
    const double price = number("UnitPrice");
    // With no price or no product there is nothing to associate, so no question is asked.
    if (price == 0 || product <= 0) return true;
    if (doc_.DocRecipient == model::Recipient::Customer) {
        if (!ui::askYesNo("Desea asociar este precio a este cliente?", "Documento")) return true;
        engine::DataLayer& db = eng_.db();
        const engine::Params key = {rt::Variant(product), rt::Variant(doc_.CustomerID)};
        // As with suppliers, a missing pair is inserted bare and the UPDATE then sets the price
        // for both cases.
        if (engine::toNumber(db.ExecuteScalar(
                "SELECT COUNT(*) FROM orgProductCustomerSalePrice WHERE ProductID=? AND CustomerID=?", key)) == 0)
            db.Execute("INSERT INTO orgProductCustomerSalePrice (ProductID, CustomerID) VALUES (?, ?)", key);
        db.Execute("UPDATE orgProductCustomerSalePrice SET SalePrice=? WHERE ProductID=? AND CustomerID=?",
                   {rt::Variant(price), key[0], key[1]});
    } else if (doc_.DocRecipient == model::Recipient::Supplier) {
        // Unlike the unit price rule, this passes the header's currency and leaves the supplier's
        // reference untouched.
        if (ui::askYesNo("Desea asociar este precio a este proveedor?", "Documento"))
            storeSupplierCost(product, price, doc_.CurrencyID, false);
    }
    return true;
}

bool ItemCellEdit::discount() {
    // A discount outside 0 to 100 % is told as it is typed; the save refuses it until it is mended.
    const double percent =
        engine::roundValue(engine::toNumber(engine::getValue(percentageCell(row_.cell("DiscountPerc")))) * 100, 4);
    if (percent < 0 || percent > 100)
        ui::showInfo("El descuento de " + rt::numberToString(percent) +
                         " % no se puede guardar: el descuento de una línea va de 0 a 100 %.",
                     "Validación");
    const std::int32_t product = rowProduct();
    if (product <= 0) return true;
    if (doc_.BlockAmountDiscount == "1" && services_.FillItemFromProduct) services_.FillItemFromProduct(product);
    // The cell is read again because the refill above may have changed it. The number is only
    // compared with 0, so it does not matter whether it is a percent or a fraction.
    const double d = engine::toNumber(engine::getValue(rt::Variant(withoutChar(text("DiscountPerc"), '%'))));
    if (d != 0) {
        const rt::Variant blocked =
            eng_.DLookup("DiscountPerLineNotAllowed", "orgProduct", "ProductID=?", {rt::Variant(product)});
        // A null flag counts as discount allowed; only a nonzero flag resets the cell to 0.
        if (!blocked.isNull() && engine::toNumber(blocked) != 0) {
            ui::showInfo("Este producto no permite descuento", "Validación");
            row_.setCell("DiscountPerc", rt::Variant(0.0));
        }
    }
    return true;
}

bool ItemCellEdit::iepsRate() {
    // A value above 1 is taken as a percent and divided: 8 becomes 0.08, while 0.08 stays. Exactly
    // 1 is not divided and so means the whole, 100 %.
    if (number("IEPSPerc") > 1)
        row_.setCell(
            "IEPSPerc",
            rt::Variant(engine::toNumber(engine::getValue(rt::Variant(withoutChar(text("IEPSPerc"), '%')))) / 100));
    return true;
}

void ItemCellEdit::lot() {
    // The split applies only to documents whose stock affectation is -1; in others the typed text
    // stays as it is.
    if (doc_.StockAffectation != -1) return;
    const std::string typed = text("Lot");
    const auto at = typed.find(" (");
    // A lot without " (" has no expiry part: it stays whole and the expiry is not touched.
    if (at == std::string::npos) {
        row_.setCell("Lot", rt::Variant(trimmed(typed)));
        return;
    }
    // "A12 (EXP)" gives the lot "A12" and the expiry "EXP": the 2 skips the space and the opening
    // parenthesis, and the closing one is removed.
    row_.setCell("Lot", rt::Variant(trimmed(typed.substr(0, at))));
    row_.setCell("ExpirationDate", rt::Variant(trimmed(withoutChar(typed.substr(at + 2), ')'))));
}

bool ItemCellEdit::unit() {
    // The coefficient leads from the unit before the edit to the typed one. LineUnit is part of
    // the copied document values, so a further unit edit needs an object built with the unit
    // current by then.
    const double c = model::GetUnitConversionCoef(rowProduct(), doc_.LineUnit, text("Unit"));
    if (c != 0) {
        // Prices grow by the coefficient and stock shrinks by it: with 12, a price of 10 becomes
        // 120, a cost of 8 becomes 96 and a stock of 24 becomes 2. Each price is set before the
        // total that reads it. A coefficient of 0 changes nothing.
        row_.setCell("UnitPrice", rt::Variant(number("UnitPrice") * c));
        lineTotal();
        row_.setCell("CostPrice", rt::Variant(number("CostPrice") * c));
        lineCost();
        row_.setCell("ProductStock", rt::Variant(number("ProductStock") / c));
    }
    return true;
}

void ItemCellEdit::expenseName() {
    const std::string name = text("ExpenseName");
    if (name.empty()) return;
    // The criteria keeps its Jet form; the typed name is a bound value.
    const std::int32_t expense = engine::toId(engine::getValue(eng_.Dlookupvalue(
        "ExpenseID", "engRefExpense", "DeletedOn is Null AND CategoryName & ' - ' & ItemName=?", {rt::Variant(name)})));
    // "(NO ESPECIFICADO)" is accepted without a match. Any other unknown name is cleared with a
    // message, and the row then stores expense type 0.
    if (expense == 0 && name != "(NO ESPECIFICADO)") {
        ui::showInfo("El tipo de gasto no esta en la lista", "Validación");
        row_.setCell("ExpenseName", rt::Variant(std::string()));
    }
    row_.setCell("ExpenseTypeID", rt::Variant(expense));
}

bool ItemCellEdit::otherColumn(std::string_view key) {
    // The payroll totals have their own update; the search below still decides whether the general
    // totals follow.
    if (key == "Exento" || key == "Gravado")
        if (services_.UpdateTotalPayroll) services_.UpdateTotalPayroll();
    // Field names match in any letter case. A match renews the line total and asks for the totals;
    // any other column returns false and leaves them alone.
    for (const std::string& field : doc_.MultiplyingFields)
        if (rt::LCase(field) == rt::LCase(std::string(key))) {
            lineTotal();
            return true;
        }
    return false;
}

}  // namespace editor
