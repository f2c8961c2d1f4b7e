#include "TextCollationMigration.h"

#include <sqlite3.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "SqlExec.h"
#include "platform/engine/TextCollation.h"
#include "runtime/Error.h"

namespace platform::db {
namespace {

// "COLLATE NOCASE" (any case, any blanks between) outside quoted text -> the data layer's
// collation. Returns whether anything changed.
bool replaceNocase(std::string& sql) {
    auto wordAt = [&](std::size_t i, std::string_view w) {
        if (i + w.size() > sql.size()) return false;
        for (std::size_t k = 0; k < w.size(); ++k)
            if (std::toupper(static_cast<unsigned char>(sql[i + k])) != w[k]) return false;
        std::size_t after = i + w.size();
        return after == sql.size() || !(std::isalnum(static_cast<unsigned char>(sql[after])) || sql[after] == '_');
    };
    bool changed = false;
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"' || c == '`') {
            quote = c;
            continue;
        }
        if (c == '[') {
            quote = ']';
            continue;
        }
        bool startsWord = i == 0 || !(std::isalnum(static_cast<unsigned char>(sql[i - 1])) || sql[i - 1] == '_');
        if (!startsWord || !wordAt(i, "COLLATE")) continue;
        std::size_t j = i + 7;
        while (j < sql.size() && std::isspace(static_cast<unsigned char>(sql[j]))) ++j;
        if (!wordAt(j, "NOCASE")) continue;
        sql.replace(j, 6, engine::kTextCollationName);
        changed = true;
    }
    return changed;
}

struct SchemaRow {
    std::string type, name, table, sql;
};

std::vector<SchemaRow> schemaRows(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_schema", -1, &stmt, nullptr) != SQLITE_OK)
        rt::raise(detail::kDatabaseError, std::string("No se pudo leer el esquema: ") + sqlite3_errmsg(db));
    std::vector<SchemaRow> rows;
    auto text = [&](int i) {
        const unsigned char* p = sqlite3_column_text(stmt, i);
        return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
    };
    while (sqlite3_step(stmt) == SQLITE_ROW) rows.push_back({text(0), text(1), text(2), text(3)});
    sqlite3_finalize(stmt);
    return rows;
}

// writable_schema is switched off again whatever happens.
class WritableSchema {
public:
    explicit WritableSchema(sqlite3* db) : db_(db) { detail::execScript(db_, "PRAGMA writable_schema = ON", "Esquema"); }
    ~WritableSchema() { sqlite3_exec(db_, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr); }
    WritableSchema(const WritableSchema&) = delete;
    WritableSchema& operator=(const WritableSchema&) = delete;

private:
    sqlite3* db_;
};

std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

void moveToTextCollation(sqlite3* db) {
    if (!engine::registerTextCollation(db))
        rt::raise(detail::kDatabaseError, std::string("No se pudo registrar la comparación de textos: ") + sqlite3_errmsg(db));
    std::vector<SchemaRow> rows = schemaRows(db);
    std::vector<SchemaRow> changed;
    std::set<std::string> tables;
    for (SchemaRow& r : rows) {
        if (r.name.rfind("sqlite_", 0) == 0 || !replaceNocase(r.sql)) continue;
        tables.insert(r.table);
        changed.push_back(r);
    }
    if (changed.empty()) return;
    const std::int64_t version = detail::queryInt(db, "PRAGMA schema_version");
    {
        WritableSchema writable(db);
        for (const SchemaRow& r : changed)
            detail::execBound(db, "UPDATE sqlite_schema SET sql = ? WHERE type = ? AND name = ?",
                              {detail::Param(std::string_view(r.sql)), detail::Param(std::string_view(r.type)),
                               detail::Param(std::string_view(r.name))});
        detail::execScript(db, "PRAGMA schema_version = " + std::to_string(version + 1), "Esquema");
    }
    // The indexes of the changed tables are rebuilt in the new order, one by one so that a unique
    // one whose values now collide can be named.
    for (const SchemaRow& r : rows) {
        if (r.type != "index" || !tables.count(r.table)) continue;
        if (sqlite3_exec(db, ("REINDEX " + quoted(r.name)).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) continue;
        const std::string message = sqlite3_errmsg(db);
        if (sqlite3_errcode(db) == SQLITE_CONSTRAINT)
            rt::raise(detail::kDatabaseError,
                      "No se puede pasar la base de datos a la nueva comparación de textos: el índice único «" + r.name +
                          "» de la tabla «" + r.table +
                          "» tendría valores repetidos (textos que solo difieren en mayúsculas y minúsculas). "
                          "Corrija esos datos y vuelva a abrir la base de datos.");
        rt::raise(detail::kDatabaseError, "No se pudo reconstruir el índice «" + r.name + "»: " + message);
    }
}

}  // namespace platform::db
