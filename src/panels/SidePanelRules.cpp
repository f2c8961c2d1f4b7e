/*
 * Decides when a side panel counts as changed, when it locks and which row it writes, and builds
 * the SQL that reaches that row. Table and column names cannot be bound as parameters, so they are
 * checked before being joined into the text. A summary's source is instead looked up in the SQLite
 * catalogue.
 */
#include "panels/SidePanelRules.h"

#include <cctype>

#include "platform/engine/DataLayer.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace panels {

namespace {

void sidePanelCheckName(std::string_view name) {
    // The rule is 1 to 64 letters, digits or underscores: "Order Items" fails on its space.
    bool ok = !name.empty() && name.size() <= 64;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) ok = false;
    if (!ok) rt::raise(rt::err::InvalidProcedureCall, "Nombre de tabla o columna no válido: " + std::string(name));
}

}  // namespace

bool panelChanged(bool loaded, const std::string& cadena, const std::string& snapshot) {
    return loaded && cadena != snapshot;
}

bool lockOnLoad(const PanelWindow& w) { return !w.AllowEdit && w.ID > 0; }

std::int32_t saveKey(const PanelWindow& w) { return w.ID; }

std::string rowStatement(std::string_view table, std::string_view keyColumn) {
    sidePanelCheckName(table);
    sidePanelCheckName(keyColumn);
    return "SELECT * FROM " + std::string(table) + " WHERE " + std::string(keyColumn) + "=?";
}

std::string summarySource(engine::DataLayer& db, std::string_view querySummary) {
    const std::string name(querySummary);
    const rt::Variant found =
        db.ExecuteScalar("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE",
                         {rt::Variant(name)});
    if (found.isEmpty() || found.isNull())
        rt::raise(rt::err::InvalidProcedureCall, "No existe la consulta de documento \"" + name + "\"");
    // The match ignores case, so the result carries the catalogue's spelling, not the caller's.
    return rt::CStr(found);
}

}  // namespace panels
