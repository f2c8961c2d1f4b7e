#include "platform/db/TextCollationMigration.h"

#include <sqlite3.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "platform/db/Migrations.h"
#include "platform/db/SqlExec.h"
#include "platform/engine/JetTranslator.h"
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
    explicit WritableSchema(sqlite3* db) : db_(db) {
        detail::execScript(db_, "PRAGMA writable_schema = ON", "Esquema");
    }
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

// Writes the changed schema texts in place and rebuilds the indexes of the changed tables in the
// new order, one by one so that a unique one whose values now collide can be named.
void rewriteSchema(sqlite3* db, const std::vector<SchemaRow>& rows, const std::vector<SchemaRow>& changed,
                   const std::set<std::string>& tables) {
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
    for (const SchemaRow& r : rows) {
        if (r.type != "index" || !tables.count(r.table)) continue;
        if (sqlite3_exec(db, ("REINDEX " + quoted(r.name)).c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) continue;
        const std::string message = sqlite3_errmsg(db);
        if (sqlite3_errcode(db) == SQLITE_CONSTRAINT)
            rt::raise(detail::kDatabaseError,
                      "No se puede pasar la base de datos a la nueva comparación de textos: el índice único «" +
                          r.name + "» de la tabla «" + r.table +
                          "» tendría valores repetidos (textos que solo difieren en mayúsculas y minúsculas). "
                          "Corrija esos datos y vuelva a abrir la base de datos.");
        rt::raise(detail::kDatabaseError, "No se pudo reconstruir el índice «" + r.name + "»: " + message);
    }
}

// ---- Tables made through the dialect's DDL ---------------------------------------------------

// SQL text read piece by piece: quoted text ('…', "…", […], `…`) and comments are skipped whole.
struct SqlScan {
    std::string_view s;
    std::size_t i = 0;

    static bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (c & 0x80); }
    // Past blanks and comments.
    void blanks() {
        for (;;) {
            while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
            if (s.substr(i, 2) == "--") {
                while (i < s.size() && s[i] != '\n') ++i;
            } else if (s.substr(i, 2) == "/*") {
                std::size_t end = s.find("*/", i + 2);
                i = end == std::string_view::npos ? s.size() : end + 2;
            } else {
                return;
            }
        }
    }
    // One token: a quoted name or text (with its quotes), a word, or one other character.
    std::string_view token() {
        blanks();
        if (i >= s.size()) return {};
        const std::size_t b = i;
        const char c = s[i];
        const char close = c == '[' ? ']' : (c == '\'' || c == '"' || c == '`') ? c : 0;
        if (close) {
            for (++i; i < s.size(); ++i)
                if (s[i] == close) {
                    if (close != ']' && i + 1 < s.size() && s[i + 1] == close) {
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
        } else if (wordChar(c)) {
            while (i < s.size() && wordChar(s[i])) ++i;
        } else {
            ++i;
        }
        return s.substr(b, i - b);
    }
};

std::string upperText(std::string_view w) {
    std::string out(w);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A name token without its quotes, folded for comparison.
std::string nameOf(std::string_view token) {
    if (token.size() >= 2 && (token.front() == '[' || token.front() == '"' || token.front() == '`'))
        token = token.substr(1, token.size() - 2);
    return upperText(token);
}

// The tables the migrations create ("CREATE [TEMP] TABLE [IF NOT EXISTS] name"), plus
// the tables the upgrade and the key reservation make: the schema's own tables, folded.
std::set<std::string> schemaTables(const std::vector<Migration>& schema) {
    std::set<std::string> names = {"ENGSCHEMAVERSION", "ENGDLLVERSION", "ENGKEYSEQUENCE"};
    for (const Migration& m : schema) {
        SqlScan sc{m.sql};
        std::string_view prev;
        for (std::string_view t = sc.token(); !t.empty(); t = sc.token()) {
            if (upperText(t) == "TABLE" && upperText(prev) != "ALTER" && upperText(prev) != "DROP") {
                std::string_view name = sc.token();
                if (upperText(name) == "IF") {
                    sc.token();  // NOT
                    sc.token();  // EXISTS
                    name = sc.token();
                }
                // A schema-qualified name: the part after the dot.
                const std::size_t at = sc.i;
                if (sc.token() == ".")
                    name = sc.token();
                else
                    sc.i = at;
                names.insert(nameOf(name));
            }
            prev = t;
        }
    }
    return names;
}

// Whether the type words of a column make it a text column: the dialect's text types, or any
// type SQLite reads as text (CHAR, CLOB or TEXT in it, INT not).
bool textColumnType(const std::vector<std::string>& typeWords) {
    if (typeWords.empty()) return false;
    if (engine::isDialectTextType(typeWords.front())) return true;
    std::string all;
    for (const std::string& w : typeWords) all += w + " ";
    if (all.find("INT") != std::string::npos) return false;
    return all.find("CHAR") != std::string::npos || all.find("CLOB") != std::string::npos ||
           all.find("TEXT") != std::string::npos;
}

// Adds the data layer's collation to every text column of a CREATE TABLE text that has no
// collation of its own. Returns whether anything changed.
bool collateTextColumns(std::string& sql) {
    SqlScan sc{sql};
    for (std::string_view t = sc.token(); !t.empty() && t != "("; t = sc.token()) {
    }
    if (sc.i >= sql.size()) return false;  // CREATE TABLE … AS SELECT: no column list
    std::vector<std::size_t> ends;         // where a collation goes, last first
    bool done = false;
    while (!done) {
        // One column definition or table constraint, up to a comma or the closing bracket.
        std::vector<std::string> words;  // its tokens at the top level, upper-cased
        std::size_t end = sc.i;
        int depth = 0;
        for (;;) {
            std::string_view t = sc.token();
            if (t.empty()) return false;  // unbalanced: leave the table alone
            if (depth == 0 && (t == "," || t == ")")) {
                done = t == ")";
                break;
            }
            if (t == "(")
                ++depth;
            else if (t == ")")
                --depth;
            else if (depth == 0)
                words.push_back(t.front() == '[' || t.front() == '"' || t.front() == '`' ? std::string("\"name\"")
                                                                                         : upperText(t));
            end = sc.i;
        }
        static const std::set<std::string> constraints = {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"};
        if (words.size() < 2 || constraints.count(words.front())) continue;
        static const std::set<std::string> stops = {"CONSTRAINT", "PRIMARY",   "NOT",     "NULL",
                                                    "UNIQUE",     "CHECK",     "DEFAULT", "COLLATE",
                                                    "REFERENCES", "GENERATED", "AS"};
        std::vector<std::string> type;
        for (std::size_t w = 1; w < words.size() && !stops.count(words[w]); ++w) type.push_back(words[w]);
        bool collated = false;
        for (const std::string& w : words) collated = collated || w == "COLLATE";
        if (!collated && textColumnType(type)) ends.push_back(end);
    }
    for (auto it = ends.rbegin(); it != ends.rend(); ++it)
        sql.insert(*it, std::string(" COLLATE ") + engine::kTextCollationName);
    return !ends.empty();
}

}  // namespace

void moveToTextCollation(sqlite3* db) {
    if (!engine::registerTextCollation(db))
        rt::raise(detail::kDatabaseError,
                  std::string("No se pudo registrar la comparación de textos: ") + sqlite3_errmsg(db));
    std::vector<SchemaRow> rows = schemaRows(db);
    std::vector<SchemaRow> changed;
    std::set<std::string> tables;
    for (SchemaRow& r : rows) {
        if (r.name.rfind("sqlite_", 0) == 0 || !replaceNocase(r.sql)) continue;
        tables.insert(r.table);
        changed.push_back(r);
    }
    rewriteSchema(db, rows, changed, tables);
}

void moveDialectTablesToTextCollation(sqlite3* db) { moveDialectTablesToTextCollation(db, builtinMigrations()); }

void moveDialectTablesToTextCollation(sqlite3* db, const std::vector<Migration>& schema) {
    if (!engine::registerTextCollation(db))
        rt::raise(detail::kDatabaseError,
                  std::string("No se pudo registrar la comparación de textos: ") + sqlite3_errmsg(db));
    const std::set<std::string> own = schemaTables(schema);
    std::vector<SchemaRow> rows = schemaRows(db);
    std::vector<SchemaRow> changed;
    std::set<std::string> tables;
    for (SchemaRow& r : rows) {
        if (r.type != "table" || r.name.rfind("sqlite_", 0) == 0 || own.count(nameOf(r.name))) continue;
        if (!collateTextColumns(r.sql)) continue;
        tables.insert(r.table);
        changed.push_back(r);
    }
    rewriteSchema(db, rows, changed, tables);
}

}  // namespace platform::db
