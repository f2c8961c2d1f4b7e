#include "app/SqlCommand.h"

#include <sqlite3.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "platform/engine/DatabaseMessages.h"
#include "platform/engine/LibPq.h"
#include "platform/engine/PgConnection.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace {

DOCUMENTS_USE_LIBPQ

void putEscaped(std::ostream& out, const char* text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        switch (text[i]) {
            case '\\':
                out << "\\\\";
                break;
            case '\t':
                out << "\\t";
                break;
            case '\n':
                out << "\\n";
                break;
            case '\r':
                out << "\\r";
                break;
            default:
                out << text[i];
        }
    }
}

void putEscaped(std::ostream& out, const std::string& text) { putEscaped(out, text.data(), text.size()); }

void putValue(std::ostream& out, sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_NULL:
            out << "\\N";
            break;
        case SQLITE_INTEGER:
            out << sqlite3_column_int64(stmt, column);
            break;
        case SQLITE_FLOAT: {
            char buffer[32];
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, sqlite3_column_double(stmt, column)).ptr;
            out.write(buffer, end - buffer);
            break;
        }
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
            const int size = sqlite3_column_bytes(stmt, column);
            static const char* hex = "0123456789abcdef";
            out << "\\\\x";
            for (int i = 0; i < size; ++i) out << hex[bytes[i] >> 4] << hex[bytes[i] & 15];
            break;
        }
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            putEscaped(out, text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
        }
    }
}

// The items of the outermost select list of a statement as typed ("" when it has none), so that
// a column keeps the name the user wrote rather than the text the dialect became.
std::vector<std::string> selectItems(const std::string& sql) {
    std::vector<std::string> items;
    int depth = 0;
    bool inList = false;
    std::string item;
    auto word = [&](std::size_t i, const char* w) {
        const std::size_t n = std::char_traits<char>::length(w);
        if (sql.size() < i + n || !rt::iequals(std::string_view(sql).substr(i, n), w)) return false;
        const bool before = i == 0 || !(std::isalnum(static_cast<unsigned char>(sql[i - 1])) || sql[i - 1] == '_');
        const bool after =
            i + n == sql.size() || !(std::isalnum(static_cast<unsigned char>(sql[i + n])) || sql[i + n] == '_');
        return before && after;
    };
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const std::size_t end = sql.find(close, i + 1);
            const std::size_t stop = end == std::string::npos ? sql.size() : end + 1;
            if (inList) item += sql.substr(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (depth == 0 && !inList && word(i, "SELECT")) {
            inList = true;
            i += 5;
            continue;
        }
        if (depth == 0 && inList && (word(i, "FROM") || word(i, "WHERE") || word(i, "ORDER") || word(i, "GROUP")))
            break;
        if (!inList) continue;
        if (depth == 0 && c == ',') {
            items.push_back(rt::Trim(item));
            item.clear();
        } else {
            item += c;
        }
    }
    if (inList) items.push_back(rt::Trim(item));
    // DISTINCT and TOP n belong to the statement, not to the first item.
    if (!items.empty()) {
        std::string& first = items.front();
        for (bool again = true; again;) {
            again = false;
            std::string upper = first.substr(0, 9);
            for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (upper.starts_with("DISTINCT ")) {
                first = rt::Trim(first.substr(9));
                again = true;
            } else if (upper.starts_with("TOP ")) {
                std::size_t k = 4;
                while (k < first.size() && first[k] == ' ') ++k;
                while (k < first.size() && std::isdigit(static_cast<unsigned char>(first[k]))) ++k;
                first = rt::Trim(first.substr(k));
                again = true;
            }
        }
    }
    return items;
}

bool sqlWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The spelling the statement gives a name the server folded to lower case (its ASCII letters
// only, as PostgreSQL folds them); "" when the statement does not hold it as a word.
std::string typedSpelling(const std::string& statement, const std::string& name) {
    if (name.empty()) return {};
    for (std::size_t at = 0; at + name.size() <= statement.size(); ++at) {
        const std::string_view here = std::string_view(statement).substr(at, name.size());
        if (!rt::iequals(here, name)) continue;
        const bool before = at == 0 || !sqlWordChar(statement[at - 1]);
        const bool after = at + name.size() == statement.size() || !sqlWordChar(statement[at + name.size()]);
        if (before && after) return std::string(here);
    }
    return {};
}

// The header of each column: the database's name when the statement says it (an alias, a
// column), otherwise the expression as typed. A server's names come folded to lower case: they
// are shown as the statement spells them, and the columns a "*" brings as their table declares
// them (`declared`, "" where unknown).
std::vector<std::string> headers(const std::vector<std::string>& given, const std::string& statement, bool folded,
                                 const std::vector<std::string>& declared = {}) {
    const std::vector<std::string> items = selectItems(statement);
    const std::string foldedStatement = rt::foldCase(statement);
    std::vector<std::string> names;
    for (std::size_t c = 0; c < given.size(); ++c) {
        std::string text = given[c];
        // A name the statement does not hold is an expression the dialect rewrote: shown as typed.
        // Columns that a "*" brings are not in the statement but keep their own names.
        if (folded) {
            if (std::string typed = typedSpelling(statement, text); !typed.empty())
                text = std::move(typed);
            else if (items.size() == given.size())
                text = items[c];
            else if (c < declared.size() && !declared[c].empty())
                text = declared[c];
        } else if (items.size() == given.size() && foldedStatement.find(rt::foldCase(text)) == std::string::npos) {
            text = items[c];
        }
        names.push_back(std::move(text));
    }
    return names;
}

std::vector<std::string> headers(sqlite3_stmt* stmt, const std::string& statement) {
    std::vector<std::string> given;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const char* name = sqlite3_column_name(stmt, c);
        given.emplace_back(name ? name : "");
    }
    return headers(given, statement, false);
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Whether PostgreSQL text holds something after a ";" outside its quotes and comments.
bool severalStatements(const std::string& sql) {
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            const std::size_t end = sql.find(c, i + 1);
            if (end == std::string::npos) return false;
            i = end;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            i = sql.find('\n', i);
            if (i == std::string::npos) return false;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            i = sql.find("*/", i + 2);
            if (i == std::string::npos) return false;
            ++i;
        } else if (c == ';') {
            // Only blanks, semicolons and comments may follow.
            for (std::size_t j = i + 1; j < sql.size(); ++j) {
                if (std::isspace(static_cast<unsigned char>(sql[j])) || sql[j] == ';') continue;
                if (sql.compare(j, 2, "--") == 0) {
                    j = sql.find('\n', j);
                    if (j == std::string::npos) return false;
                } else if (sql.compare(j, 2, "/*") == 0) {
                    j = sql.find("*/", j + 2);
                    if (j == std::string::npos) return false;
                    ++j;
                } else {
                    return true;
                }
            }
            return false;
        }
    }
    return false;
}

struct ServerResult {
    PGresult* res = nullptr;
    ~ServerResult() { PQclear(res); }
};

// The name each column of a result has in the definition of the table it comes from ("AltID"
// where the server says "altid"); "" for a name the schema writes in lower case, or one the
// server keeps no spelling of.
std::vector<std::string> declaredNames(engine::PgConnection& server, PGresult* res) {
    const int columns = PQnfields(res);
    std::vector<std::string> out(static_cast<std::size_t>(columns));
    std::string relations = "{", numbers = "{";
    bool any = false;
    for (int c = 0; c < columns; ++c) {
        const Oid table = PQftable(res, c);
        const int column = PQftablecol(res, c);
        if (table == InvalidOid || column <= 0) continue;
        relations += (any ? "," : "") + std::to_string(table);
        numbers += (any ? "," : "") + std::to_string(column);
        any = true;
    }
    if (server.queryNative("SELECT to_regclass('jetcolumnspelling') IS NULL").rows.at(0).at(0).toDouble() != 0)
        return out;
    const engine::PgRows spelled = server.queryNative(
        "SELECT w.rel::bigint, w.col::integer, s.spelling FROM unnest($1::oid[], $2::int2[]) AS w(rel, col) "
        "JOIN pg_class c ON c.oid = w.rel JOIN pg_attribute a ON a.attrelid = w.rel AND a.attnum = w.col "
        "JOIN jetcolumnspelling s ON s.relname = c.relname::text AND s.attname = a.attname::text",
        {rt::Variant(relations + "}"), rt::Variant(numbers + "}")});
    for (const auto& row : spelled.rows)
        for (int c = 0; c < columns; ++c)
            if (static_cast<double>(PQftable(res, c)) == row[0].toDouble() &&
                static_cast<double>(PQftablecol(res, c)) == row[1].toDouble())
                out[static_cast<std::size_t>(c)] = row[2].toString();
    // A column the server computed (a view's expression) has no table: the spelling the schema
    // gives that name most often.
    std::string names = "{";
    bool unnamed = false;
    for (int c = 0; c < columns; ++c) {
        if (!out[static_cast<std::size_t>(c)].empty()) continue;
        std::string name = PQfname(res, c);
        if (name.find_first_of(",{}\"\\ ") != std::string::npos) continue;
        names += (unnamed ? "," : "") + name;
        unnamed = true;
    }
    if (!unnamed) return out;
    const engine::PgRows common = server.queryNative(
        "SELECT attname, spelling FROM jetcolumnspelling WHERE attname = ANY($1::text[]) GROUP BY attname, spelling "
        "ORDER BY attname, Count(*) DESC, spelling",
        {rt::Variant(names + "}")});
    for (const auto& row : common.rows)
        for (int c = 0; c < columns; ++c)
            if (out[static_cast<std::size_t>(c)].empty() && row[0].toString() == PQfname(res, c))
                out[static_cast<std::size_t>(c)] = row[1].toString();
    return out;
}

// The statement on a server database: translated as the data layer translates it, run once
// without values (a "?" typed reads Null), its rows printed as COPY writes them.
int runOnServer(const suite::SuiteDatabase& database, const std::string& statement, std::ostream& out,
                std::ostream& err) {
    auto db = suite::openDatabase(database);
    engine::PgConnection& server = *db->server();
    const engine::Translation tr = engine::translateJet(statement, {}, engine::SqlTarget::PostgreSQL);
    if (severalStatements(tr.sql)) {
        err << "Solo se puede ejecutar una sentencia a la vez; no se ejecutó ninguna.\n";
        return 2;
    }
    const int count = tr.userParams + (tr.viewParam ? 1 : 0);
    const std::vector<const char*> nulls(static_cast<std::size_t>(count), nullptr);
    ServerResult r;
    {
        const engine::PgConnection::Wait wait(server);
        r.res = PQexecParams(server.nativeHandle(), tr.sql.c_str(), count, nullptr, nulls.data(), nullptr, nullptr, 0);
    }
    const ExecStatusType status = PQresultStatus(r.res);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        // A right the role lacks, a server that did not answer or went away: told in Spanish.
        if (const std::string told = server.failureText(r.res); !told.empty()) {
            err << told << "\n";
            return 1;
        }
        // A rule of the database refusing the change (a stamped document's): its reason alone, in
        // Spanish as the rule gives it, without the server's "ERROR:" and the lines of where.
        const char* state = PQresultErrorField(r.res, PG_DIAG_SQLSTATE);
        const char* primary = PQresultErrorField(r.res, PG_DIAG_MESSAGE_PRIMARY);
        std::string why = state && std::string_view(state) == "P0001" && primary && *primary
                              ? std::string(primary)
                              : std::string(PQresultErrorMessage(r.res));
        while (!why.empty() && std::isspace(static_cast<unsigned char>(why.back()))) why.pop_back();
        err << why << "\n";
        return 1;
    }
    const int columns = PQnfields(r.res);
    if (status == PGRES_TUPLES_OK) {
        std::vector<std::string> given;
        for (int c = 0; c < columns; ++c) given.emplace_back(PQfname(r.res, c));
        const std::vector<std::string> names = headers(given, statement, true, declaredNames(server, r.res));
        for (std::size_t c = 0; c < names.size(); ++c) {
            if (c) out << '\t';
            putEscaped(out, names[c]);
        }
        out << '\n';
        constexpr Oid kBoolean = 16;
        for (int row = 0; row < PQntuples(r.res); ++row) {
            for (int c = 0; c < columns; ++c) {
                if (c) out << '\t';
                if (PQgetisnull(r.res, row, c))
                    out << "\\N";
                else if (PQftype(r.res, c) == kBoolean)
                    out << (PQgetvalue(r.res, row, c)[0] == 't' ? "-1" : "0");
                else
                    putEscaped(out, PQgetvalue(r.res, row, c), static_cast<std::size_t>(PQgetlength(r.res, row, c)));
            }
            out << '\n';
        }
    } else {
        const char* changed = PQcmdTuples(r.res);
        const long n = changed && *changed ? std::strtol(changed, nullptr, 10) : 0;
        err << n << (n == 1 ? " fila afectada" : " filas afectadas") << "\n";
    }
    out.flush();
    return 0;
}

}  // namespace

int runSqlCommand(const suite::SuiteDatabase& database, const std::string& statement, std::ostream& out,
                  std::ostream& err) {
    if (database.empty()) {
        err << "Falta la base de datos: suite --database ARCHIVO sql \"SENTENCIA\"\n";
        return 2;
    }
    const std::string& databasePath = database.address;
    try {
        if (database.onServer()) return runOnServer(database, statement, out, err);
        auto db = suite::openDatabase(database);
        const std::string sql = db->translate(statement);
        sqlite3* handle = db->nativeHandle();
        Statement s;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &s.stmt, &tail) != SQLITE_OK) {
            err << engine::databaseFailureText(sqlite3_extended_errcode(handle), databasePath, false,
                                               sqlite3_errmsg(handle))
                << "\n";
            return 1;
        }
        if (!s.stmt) {
            err << "La sentencia está vacía.\n";
            return 1;
        }
        // One statement a run, as the data layer takes them: anything after it but blanks, semicolons
        // and comments refuses the whole text before any of it runs.
        Statement next;
        if (tail && (sqlite3_prepare_v2(handle, tail, -1, &next.stmt, nullptr) != SQLITE_OK || next.stmt)) {
            err << "Solo se puede ejecutar una sentencia a la vez; no se ejecutó ninguna.\n";
            return 2;
        }
        const int columns = sqlite3_column_count(s.stmt);
        if (columns > 0) {
            const std::vector<std::string> names = headers(s.stmt, statement);
            for (int c = 0; c < columns; ++c) {
                if (c) out << '\t';
                putEscaped(out, names[static_cast<std::size_t>(c)]);
            }
            out << '\n';
        }
        int rc;
        while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                if (c) out << '\t';
                putValue(out, s.stmt, c);
            }
            out << '\n';
        }
        if (rc != SQLITE_DONE) {
            err << engine::databaseFailureText(sqlite3_extended_errcode(handle), databasePath,
                                               !sqlite3_stmt_readonly(s.stmt), sqlite3_errmsg(handle))
                << "\n";
            return 1;
        }
        if (columns == 0) {
            const sqlite3_int64 n = sqlite3_changes64(handle);
            err << n << (n == 1 ? " fila afectada" : " filas afectadas") << "\n";
        }
        out.flush();
        return 0;
    } catch (const rt::Error& e) {
        err << e.description() << "\n";
    } catch (const std::exception& e) {
        err << e.what() << "\n";
    }
    return 1;
}
