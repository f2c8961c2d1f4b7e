#include "ItemGridColumns.h"

#include "runtime/Error.h"
#include "runtime/Text.h"

namespace editor {

namespace {

bool sameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && rt::LCase(std::string(a)) == rt::LCase(std::string(b));
}

struct StoredColumn {
    const char* key;
    const char* caption;
    bool visible;
    std::int32_t width;
};

// The grid's stored layout: key, caption, shown, width in twips.
const StoredColumn kStored[] = {
    {"DateItem", "Fecha", false, 1100},
    {"QuantityInventory", "Cant. Presente", true, 1000},
    {"Quantity", "Cantidad", true, 900},
    {"Unit", "Unidad", true, 900},
    {"MatrixKey1", "Matriz 1", false, 1000},
    {"MatrixKey2", "Matriz 2", false, 1000},
    {"Description", "Descripción", true, 3400},
    {"DiscountPerc", "Descuento", true, 900},
    {"TaxTypeID", "Tipo Impuesto", true, 1200},
    {"TaxPerc", "Impuesto", true, 900},
    {"IEPSPerc", "IEPS %", false, 800},
    {"IEPSAmount", "IEPS", false, 1000},
    {"IVABase", "IVA Base", true, 1100},
    {"UnitPrice", "Precio Unitario", true, 1300},
    {"Total", "Total", true, 1300},
    {"MustBeDelivered", "Entregar", true, 800},
    {"CostPrice", "P.Costo", true, 1100},
    {"TotalCost", "Costo Total", false, 1200},
    {"DeductiblePerc", "Deducible", true, 900},
    {"Comments", "Comentarios", false, 2000},
    {"SerialNumber", "No. Serie", false, 1400},
    {"Lot", "Lote", false, 1200},
    {"ExpirationDate", "Caducidad", false, 1100},
    {"Rack", "Rack", false, 1000},
    {"Position", "Posición", false, 1000},
    {"ProductKey", "Clave", false, 1200},
    {"ProductSupplierKey", "Clave Pvd", false, 1200},
    {"CostCenterID", "Centro de Costo", false, 1500},
    {"SupplierBusinessEntityID", "Proveedor", false, 1500},
    {"SupplierName", "Proveedor", true, 2000},
    {"ExpenseTypeID", "Tipo de Gasto", false, 1500},
    {"ExpenseName", "Tipo de gasto", true, 1500},
    {"IsConsigned", "Consignado", false, 900},
    {"Rate", "Tipo cambio", true, 900},
    {"CurrencyID", "Moneda", true, 900},
    {"RecoveringDate", "Fecha Recuperación", true, 1300},
    {"IsBusinessOperation", "Operación", true, 900},
    {"DepotID", "Almacén", true, 1200},
    {"DiscountAmount", "Importe descuento", true, 1300},
    {"TotalWithDiscount", "Total - Descuento", true, 1300},
    {"ProductStock", "Disponible", true, 1000},
    {"ProductImportID", "Pedimento", false, 1200},
    {"Pedimento", "Pedimento", true, 1500},
    {"CuentaPredial", "Cuenta Predial", false, 1500},
    {"AmountWithTax", "Total con Imp.", false, 1300},
};

}  // namespace

ItemGridColumn& ItemGridColumns::add(ItemGridColumn column) {
    if (find(column.Key)) rt::raise(rt::err::DuplicateKey, "La columna " + column.Key + " ya existe.");
    columns_.push_back(std::move(column));
    return columns_.back();
}

ItemGridColumn* ItemGridColumns::find(std::string_view key) {
    return const_cast<ItemGridColumn*>(static_cast<const ItemGridColumns&>(*this).find(key));
}

const ItemGridColumn* ItemGridColumns::find(std::string_view key) const {
    for (const ItemGridColumn& c : columns_)
        if (sameKey(c.Key, key)) return &c;
    return nullptr;
}

ItemGridColumn& ItemGridColumns::at(std::string_view key) {
    return const_cast<ItemGridColumn&>(static_cast<const ItemGridColumns&>(*this).at(key));
}

const ItemGridColumn& ItemGridColumns::at(std::string_view key) const {
    const ItemGridColumn* c = find(key);
    if (!c) rt::raise(rt::err::SubscriptOutOfRange, "La cuadrícula no tiene la columna " + std::string(key) + ".");
    return *c;
}

ItemGridColumns itemGridColumns() {
    ItemGridColumns columns;
    for (const StoredColumn& s : kStored) {
        ItemGridColumn c;
        c.Key = s.key;
        c.Caption = s.caption;
        c.Visible = s.visible;
        c.Width = s.width;
        c.DataField = s.key;
        if (c.Key == "UnitPrice") c.Format = "Standard";
        columns.add(std::move(c));
    }
    return columns;
}

}  // namespace editor
