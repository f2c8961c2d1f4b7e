/*
 * Adds a module's extra line columns to the item grid and adjusts two columns that are already
 * there. Loading turns each definition row into a column, runs its value-list statement if it has
 * one, and gathers the captions of columns a line cannot store for one closing warning. The width
 * and price format routines work on the finished set of columns and need the column they change to
 * exist, except where the price format stays as it is.
 */
#include "editor/ItemExtraColumns.h"

#include <cmath>
#include <mutex>
#include <set>

#include "model/DocumentItemExtraFields.h"
#include "model/clsDocumentItem.h"
#include "model/clsExtraField.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace editor {

namespace {

constexpr const char* kExtraFieldsTitle = "Campos Extra";
constexpr int kAddendaColumns = 6;

using engine::textOf;

// Modules whose columns beyond the line's storage were already named to the user.
bool firstWarningFor(std::int32_t moduleID) {
    static std::mutex guard;
    static std::set<std::int32_t> warned;
    std::lock_guard lock(guard);
    // The insert reports true only the first time a module is seen. The set lives as long as the
    // process and is shared by its callers, hence the lock.
    return warned.insert(moduleID).second;
}

// Runs the column's value-list statement as stored and adds its rows (value, text).
void fillValueList(ItemGridColumn& column, engine::DataLayer& db, const std::string& sql, const std::string& caption,
                   const ShowMessage& show) {
    // The flag is set before the statement runs, so the column counts as a list column even when
    // the query fails and no items are added.
    column.HasValueList = true;
    engine::RecordsetRef rs = db.GetRecordset(sql);
    if (!rs || !rs->isOpen()) {
        if (show)
            show("Error en la sentencia SQL para el campo extra '" + caption +
                     "' en las partidas del documento. Tiene que corregir o adaptar la consulta definida.",
                 "Error");
        return;
    }
    // Gives the recordset back on leaving the function, also when reading a row throws.
    struct Release {
        engine::DataLayer& db;
        const engine::RecordsetRef& rs;
        ~Release() { db.Dispose(rs); }
    } release{db, rs};
    for (; !rs->eof(); rs->MoveNext()) column.ValueList.emplace_back(rs->value(0), textOf(rs->value(1)));
}

// The keys run from Addenda1 to Addenda6 and the places from 101 to 106, each column 1500 twips
// wide and hidden.
void addAddendaPlaceholders(ItemGridColumns& columns) {
    for (int n = 1; n <= kAddendaColumns; ++n) {
        ItemGridColumn c;
        c.Key = c.Caption = c.DataField = "Addenda" + std::to_string(n);
        c.ColType = 0;
        c.ColEditType = 1;
        c.Position = 100 + n;
        c.Width = 1500;
        c.Tag = "Addenda";
        c.Visible = false;
        columns.add(std::move(c));
    }
}

}  // namespace

void LoadItemExtraFields(ItemGridColumns& columns, engine::DataLayer& db, std::int32_t moduleID,
                         const ShowMessage& show) {
    std::vector<std::string> unstored;
    try {
        model::DocumentItemExtraFields::load(moduleID, [&](engine::Recordset& row, const model::clsExtraField& def) {
            ItemGridColumn c;
            c.Key = c.DataField = def.Key;
            c.Caption = textOf(row.value("FieldCaption"));
            c.ColType = engine::toId(row.value("ColType"));
            // Column type 3 always takes edit type 2, whatever the definition stores; it is the
            // same pair the designed check box columns use.
            c.ColEditType = c.ColType == 3 ? 2 : engine::toId(row.value("ColEditType"));
            c.Position = engine::toId(row.value("ColPosition"));
            c.Width = engine::toId(row.value("ColWidth"));
            c.Format = textOf(row.value("ColFormat"));
            // The column is still shown, but made read-only, because a value typed there would
            // have no slot in the line to go to.
            if (def.ColIndex > model::clsDocumentItem::kExtraSlots) {
                c.ReadOnly = true;
                unstored.push_back(c.Caption.empty() ? c.Key : c.Caption);
            }
            const std::string sql = textOf(row.value("SQLValueList"));
            if (!rt::Trim(sql).empty()) fillValueList(c, db, sql, c.Caption, show);
            // A key the grid already has raises here; the catch below shows the error, and neither
            // later definitions nor the placeholders are added.
            columns.add(std::move(c));
        });
        addAddendaPlaceholders(columns);
    } catch (const std::exception& e) {
        if (show) show(rt::describe(e), kExtraFieldsTitle);
    }
    // The list is tested first, so a module is marked as warned only when it has columns to name.
    if (!unstored.empty() && firstWarningFor(moduleID) && show) {
        std::string names;
        // Two captions Peso and Talla give 'Peso', 'Talla'.
        for (const std::string& n : unstored) names += (names.empty() ? "'" : ", '") + n + "'";
        show("Las columnas extra " + names + " de las partidas pasan de las " +
                 std::to_string(model::clsDocumentItem::kExtraSlots) +
                 " que una partida puede guardar: se muestran sólo para lectura y sus valores no se guardan.",
             kExtraFieldsTitle);
    }
}

void AutoSizeGridColumn(ItemGridColumns& columns, std::string_view key, std::int32_t gridWidth) {
    std::int64_t others = 0;
    for (const ItemGridColumn& c : columns.all())
        if (c.Visible && c.Key != key) others += c.Width;
    // The sum is kept in 64 bits so that adding many widths cannot overflow. With a grid of 15000
    // twips and 9000 taken by the others, the column gets 5400; with 13000 taken, 1400 would
    // remain and the minimum of 1800 applies.
    const std::int64_t remainder = std::int64_t{gridWidth} - others - 600;
    columns.at(key).Width = remainder < 1800 ? 1800 : static_cast<std::int32_t>(remainder);
}

void SetUnitPriceFormat(ItemGridColumns& columns, const std::string& defaultDecimals) {
    double n = engine::toNumber(engine::getValue(rt::Variant(defaultDecimals)));
    // An empty or zero setting counts as 2, and 2 leaves the column's designed format alone.
    if (n == 0) n = 2;
    // A negative count has no format: the column keeps its own.
    if (n == 2 || n < 0) return;
    // A setting of 4 gives "#,###,###.0000". A fractional count is rounded to the nearest whole
    // number of zeros.
    columns.at("UnitPrice").Format = "#,###,###." + std::string(static_cast<std::size_t>(std::lround(n)), '0');
}

}  // namespace editor
