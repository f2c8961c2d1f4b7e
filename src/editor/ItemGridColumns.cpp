/*
 * Holds the item grid's designed columns as a constant table and builds from it the keyed set of
 * columns the editor works on. itemGridColumns turns each table row into an ItemGridColumn,
 * translating the edit kind into the grid's type and edit codes and the flag bits into separate
 * settings, and adds it through the same checked add that other code uses for extra columns.
 * Lookups go through one case-blind search, and the other access functions build on it. The set
 * returned is a fresh copy, so changes to it never reach the table.
 */
#include "editor/ItemGridColumns.h"

#include "model/DocumentKinds.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace editor {

namespace {

// The lengths are compared first, so the lower-case copies are made only for keys of equal length.
bool sameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && rt::LCase(std::string(a)) == rt::LCase(std::string(b));
}

// How a designed column is edited: not at all, by typing, from its value list, as a date, as a
// check box, or with the grid's fifth kind (typed text the editor's search completes).
enum class E { None, Text, List, Date, Check, Kind5 };

// Each setting has its own bit, so a table row can combine several with | and itemGridColumns can
// test each one alone.
enum : unsigned {
    kAsIs = 1,           // the value list shows the stored values as they are
    kNotSelectable = 2,  // the current cell never stops on it
    kDefaultTrue = 4,    // a row the user adds starts True
    kWordWrap = 8,
    kButton = 16,  // a button cell
};

// The table rows fill these fields by position, so a field moved or inserted here must be moved or
// inserted in each row too. The text pointers refer to string literals, which last for the whole
// run.
struct StoredColumn {
    const char* key;
    const char* caption;
    // The place shown in the grid, independent of the row's order in the table: Unit is the sixth
    // row but has place 14.
    std::int32_t position;
    bool visible;
    std::int32_t width;  // the grid's unit: 15 twips
    E edit;
    const char* format;
    const char* tag;
    unsigned flags;
};

// The grid's design: key, caption, place, shown, width, edit kind, format, tag, settings.
const StoredColumn kStored[] = {
    {"DocumentItemID", "DocumentItemID", 1, false, 100, E::List, "", "", 0},
    {"DocumentID", "DocumentID", 2, false, 100, E::Text, "", "", 0},
    {"DateItem", "Fecha", 3, false, 80, E::Date, "Medium Date", "", 0},
    {"QuantityInventory", "Cant. Presente", 4, true, 80, E::Text, "", "", 0},
    {"Quantity", "Cantidad", 5, true, 60, E::Text, "", "", 0},
    {"Unit", "Unidad", 14, true, 67, E::List, "", "", kAsIs},
    {"MatrixKey1", "Matriz 1", 6, false, 67, E::List, "", "", kAsIs},
    {"MatrixKey2", "Matriz 2", 7, false, 67, E::List, "", "", kAsIs},
    {"ProductID", "ProductID", 8, false, 100, E::Kind5, "", "", 0},
    {"Description", "Descripción", 13, true, 260, E::Text, "", "", 0},
    {"PayrollType", "Tipo", 10, false, 100, E::Text, "", "", 0},
    {"PayrollTypeID", "Tipo", 11, false, 333, E::List, "", "", 0},
    {"DiscountPerc", "Descuento", 17, true, 67, E::Text, "Percent", "", 0},
    {"TaxTypeID", "Tipo Impuesto", 18, true, 80, E::List, "", "", 0},
    {"TaxPerc", "Impuesto", 19, true, 57, E::None, "Percent", "", 0},
    {"IEPSPerc", "IEPS %", 22, false, 67, E::Text, "0.0000%", "", 0},
    {"IEPSAmount", "IEPS", 23, false, 67, E::Text, "Standard", "", 0},
    {"IVABase", "IVA Base", 24, true, 67, E::Text, "Standard", "", 0},
    {"UnitPrice", "Precio Unitario", 15, true, 87, E::Text, "Standard", "", 0},
    {"Total", "Total", 16, true, 87, E::None, "Standard", "", 0},
    {"Exento", "Exento", 20, false, 80, E::Text, "Standard", "", 0},
    {"Gravado", "Gravado", 21, false, 80, E::Text, "Standard", "", 0},
    {"MustBeDelivered", "Entregar", 26, true, 60, E::Check, "", "", 0},
    {"CostPrice", "P.Costo", 27, true, 87, E::Text, "Standard", "", 0},
    {"TotalCost", "Costo Total", 28, false, 80, E::None, "Standard", "", 0},
    {"DeductiblePerc", "Deducible", 25, true, 60, E::Text, "Percent", "", 0},
    {"Comments", "Comentarios", 33, false, 100, E::Text, "", "", kWordWrap},
    {"SerialNumber", "No. Serie", 34, false, 100, E::Text, "", "", 0},
    {"Lot", "Lote", 29, false, 80, E::Text, "", "", 0},
    {"ExpirationDate", "Caducidad", 30, false, 74, E::Date, "", "", 0},
    {"Rack", "Rack", 35, false, 100, E::Kind5, "LOG", "LOG", 0},
    {"Position", "Posición", 36, false, 100, E::Text, "", "", 0},
    {"Level", "Nivel", 37, false, 100, E::Text, "", "", 0},
    {"LineNumber", "LineNumber", 38, false, 100, E::Text, "", "", 0},
    {"DeletedOn", "DeletedOn", 43, false, 100, E::Date, "", "", 0},
    {"DeletedBy", "DeletedBy", 45, false, 100, E::Text, "", "", 0},
    {"DeliverDocumentItemID", "DeliverDocumentItemID", 40, false, 100, E::Text, "", "", 0},
    {"ApplyGlobalDiscount", "ApplyGlobalDiscount", 39, false, 100, E::Text, "", "", kDefaultTrue},
    {"DescriptionJustifyOrigin", "DescriptionJustifyOrigin", 46, false, 100, E::Text, "", "", 0},
    {"ProductKey", "Clave", 9, false, 127, E::Text, "", "", 0},
    {"ProductSupplierKey", "Clave Pvd", 12, false, 80, E::Text, "", "", 0},
    {"CostCenterID", "Centro de Costo", 41, false, 100, E::List, "", "", 0},
    {"SupplierBusinessEntityID", "Proveedor", 42, false, 100, E::Text, "", "", 0},
    {"SupplierName", "Proveedor", 44, true, 100, E::Text, "", "", 0},
    {"ExpenseTypeID", "Tipo de Gasto", 31, false, 120, E::Text, "", "", 0},
    {"ExpenseName", "Tipo de gasto", 32, true, 167, E::Text, "", "", 0},
    {"BeginDate", "BeginDate", 47, false, 100, E::Date, "", "", 0},
    {"EndDate", "EndDate", 48, false, 100, E::Date, "", "", 0},
    {"RealBeginDate", "RealBeginDate", 49, false, 100, E::Date, "", "", 0},
    {"RealEndDate", "RealEndDate", 50, false, 100, E::Date, "", "", 0},
    {"StatusID", "StatusID", 51, false, 100, E::Text, "", "", 0},
    {"ContactEmployeeID", "ContactEmployeeID", 52, false, 100, E::Text, "", "", 0},
    {"AssistantEmployeeID", "AssistantEmployeeID", 53, false, 100, E::Text, "", "", 0},
    {"WorkAreaID", "WorkAreaID", 54, false, 100, E::Text, "", "", 0},
    {"ColorMixDocumentID", "ColorMixDocumentID", 55, false, 100, E::Text, "", "", 0},
    {"IsConsigned", "Consignado", 56, false, 100, E::Check, "", "", 0},
    {"Rate", "Tipo cambio", 57, true, 100, E::Text, "", "", 0},
    {"CurrencyID", "Moneda", 58, true, 100, E::List, "", "", 0},
    {"RecoveringDate", "Fecha Recuperación", 59, true, 100, E::Date, "Medium Date", "", 0},
    {"IsBusinessOperation", "Operación", 60, true, 67, E::Check, "", "", kDefaultTrue},
    {"DepotID", "Almacén", 61, true, 100, E::List, "", "", 0},
    {"DiscountAmount", "Importe descuento", 62, true, 100, E::None, "Standard", "", 0},
    {"TotalWithDiscount", "Total - Descuento", 63, true, 100, E::None, "Standard", "", 0},
    {"DiscountSalePrice", "DiscountSalePrice", 64, false, 100, E::Text, "", "", 0},
    {"ProductStock", "Disponible", 65, true, 67, E::Text, "Standard", "", kNotSelectable},
    {"ProductImportID", "Pedimento", 66, false, 100, E::Text, "", "", 0},
    {"Pedimento", "Pedimento", 67, true, 100, E::Text, "", "", 0},
    {"SourceDocumentID", "SourceDocumentID", 68, false, 100, E::Text, "", "", 0},
    {"Addenda", "Addenda", 69, false, 60, E::None, "", "", kButton},
    {"CuentaPredial", "Cuenta Predial", 70, false, 100, E::Text, "", "", 0},
    {"Cuota", "Cuota IEPS", 71, false, 100, E::Text, "", "", 0},
    {"CuotaIVAsIEPS", "Aplica IVS s/IEPS", 72, false, 133, E::Check, "", "", 0},
    {"CoefUnit", "CoefUnit", 73, false, 100, E::Text, "", "", 0},
    {"AmountWithTax", "Total con Imp.", 74, false, 80, E::None, "Standard", "", 0},
};

// Converts the table's widths to the twips that ItemGridColumn holds: 100 becomes 1500, and
// Description's 260 becomes 3900.
constexpr std::int32_t kTwipsPerGridUnit = 15;

}  // namespace

// The duplicate check ignores case, so "unit" is refused once "Unit" is there. The returned
// reference, like those from find and at, holds only until the next add, which may move the whole
// vector.
ItemGridColumn& ItemGridColumns::add(ItemGridColumn column) {
    if (find(column.Key)) rt::raise(rt::err::DuplicateKey, "La columna " + column.Key + " ya existe.");
    columns_.push_back(std::move(column));
    return columns_.back();
}

ItemGridColumn* ItemGridColumns::find(std::string_view key) {
    // Forwards to the const search so that there is one loop to maintain. Casting const away is
    // sound because this overload is called only on an object that is not const.
    return const_cast<ItemGridColumn*>(static_cast<const ItemGridColumns&>(*this).find(key));
}

// Searches from the front in the order of adding. As add refuses duplicates, at most one column
// can match, provided no caller changes a Key afterwards through a reference.
const ItemGridColumn* ItemGridColumns::find(std::string_view key) const {
    for (const ItemGridColumn& c : columns_)
        if (sameKey(c.Key, key)) return &c;
    return nullptr;
}

// Shares the const version's lookup and its error for an unknown key. show and visible go through
// at, so a misspelt key raises there instead of being ignored.
ItemGridColumn& ItemGridColumns::at(std::string_view key) {
    return const_cast<ItemGridColumn&>(static_cast<const ItemGridColumns&>(*this).at(key));
}

const ItemGridColumn& ItemGridColumns::at(std::string_view key) const {
    const ItemGridColumn* c = find(key);
    // The raise leaves the function, so the line below never dereferences a null pointer.
    if (!c) rt::raise(rt::err::SubscriptOutOfRange, "La cuadrícula no tiene la columna " + std::string(key) + ".");
    return *c;
}

// The design is built anew on each call, so every caller gets columns it may change freely.
// Columns are added in table order, and a key entered twice in the table would make each call
// raise 457.
ItemGridColumns itemGridColumns() {
    ItemGridColumns columns;
    for (const StoredColumn& s : kStored) {
        ItemGridColumn c;
        c.Key = s.key;
        c.Caption = s.caption;
        c.Visible = s.visible;
        c.Width = s.width * kTwipsPerGridUnit;
        c.Position = s.position;
        // A designed column reads the data field of the same name as its key, so renaming a key in
        // the table also changes the field it is bound to.
        c.DataField = s.key;
        c.Format = s.format;
        c.Tag = s.tag;
        switch (s.edit) {
            case E::None:
                // A button cell is clicked, never typed into.
                c.ReadOnly = (s.flags & kButton) == 0;
                // Edit code 6 marks the button cell and 0 a cell without an editor. In the table
                // only Addenda has the button flag; Total, TaxPerc and the other columns of this
                // kind become read-only.
                c.ColEditType = (s.flags & kButton) ? 6 : 0;
                break;
            case E::List:
                c.ColEditType = 3;
                // Only the flag is set here: the list itself starts empty and has to be filled
                // before the column can offer any choice.
                c.HasValueList = true;
                break;
            case E::Date:
                // Dates need both codes, 2 for the column and 5 for its editor. The display format
                // comes from the table and may be empty, as for ExpirationDate.
                c.ColType = 2;
                c.ColEditType = 5;
                break;
            case E::Check:
                // The same pair of codes that LoadItemExtraFields gives an extra column of type 3,
                // so designed and extra check boxes behave alike.
                c.ColType = 3;
                c.ColEditType = 2;
                break;
            // Both kinds keep ItemGridColumn's own defaults, column type 0 and edit type 1, so
            // nothing in the result tells a Kind5 column from a typed one.
            case E::Text:
            case E::Kind5:
                break;
        }
        c.ValueListAsIs = (s.flags & kAsIs) != 0;
        // The flag is stored in the negative, so a table row with 0 gives a selectable column.
        c.Selectable = (s.flags & kNotSelectable) == 0;
        c.WordWrap = (s.flags & kWordWrap) != 0;
        // Columns without the flag keep an empty default value, which is not the same as False. In
        // the table ApplyGlobalDiscount and IsBusinessOperation carry it.
        if (s.flags & kDefaultTrue) c.DefaultValue = rt::Variant(true);
        columns.add(std::move(c));
    }
    return columns;
}

// Any type other than the physical inventory answers true, including one this program does not
// know.
bool lineQuantityTyped(std::int32_t documentTypeID) { return documentTypeID != model::DocKind::PhysicalInventory; }

}  // namespace editor
