/*
 * Runs schema SQL on a raw SQLite connection and turns failures into raised errors that carry a
 * context or the statement's own text. A prepared statement is finalized on each way out, raised
 * errors included. The transaction scope begins and commits through the script runner, but its
 * rollback calls SQLite directly because it must not raise.
 */
#include "platform/db/SqlExec.h"

#include <sqlite3.h>

#include "platform/engine/DatabaseMessages.h"
#include "runtime/Error.h"

namespace platform::db::detail {

namespace {

// Takes the error code from the connection, so call it before another SQLite call replaces that
// code; a Statement is finalized only afterwards, as the raise unwinds.
[[noreturn]] void fail(sqlite3* db, std::string_view context, const char* message = nullptr) {
    std::string text(context);
    text += ": ";
    text += message ? message : sqlite3_errmsg(db);
    // A failure of the file itself (full disk, read-only, damaged, busy) is told in the user's words.
    const char* file = sqlite3_db_filename(db, "main");
    rt::raise(kDatabaseError, engine::databaseFailureText(sqlite3_extended_errcode(db),
                                                          file && *file ? file : "en memoria", true, text));
}

// Prepared statement owned for one call.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

void prepare(sqlite3* db, Statement& s, const std::string& sql, std::initializer_list<Param> params) {
    // Only the first statement of the text is compiled, as the tail pointer is null.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s.stmt, nullptr) != SQLITE_OK) fail(db, sql);
    int index = 1;
    for (const Param& p : params) {
        if (const auto* number = std::get_if<std::int64_t>(&p)) {
            sqlite3_bind_int64(s.stmt, index++, *number);
        } else {
            std::string_view text = std::get<std::string_view>(p);
            // SQLITE_TRANSIENT makes SQLite copy the text; the length is passed because a
            // string_view need not end in a zero byte.
            sqlite3_bind_text(s.stmt, index++, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
    }
}

}  // namespace

void execScript(sqlite3* db, const std::string& sql, std::string_view context) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        fail(db, context, text.c_str());
    }
}

void execBound(sqlite3* db, const std::string& sql, std::initializer_list<Param> params) {
    Statement s;
    prepare(db, s, sql, params);
    if (sqlite3_step(s.stmt) != SQLITE_DONE) fail(db, sql);
}

std::optional<std::string> queryText(sqlite3* db, const std::string& sql, std::initializer_list<Param> params) {
    Statement s;
    prepare(db, s, sql, params);
    int rc = sqlite3_step(s.stmt);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(s.stmt, 0) == SQLITE_NULL) return std::nullopt;
        // The text is read before its byte count, since the conversion to UTF-8 settles the
        // length.
        const unsigned char* value = sqlite3_column_text(s.stmt, 0);
        return std::string(reinterpret_cast<const char*>(value),
                           static_cast<std::size_t>(sqlite3_column_bytes(s.stmt, 0)));
    }
    if (rc != SQLITE_DONE) fail(db, sql);
    return std::nullopt;
}

std::int64_t queryInt(sqlite3* db, const std::string& sql, std::int64_t whenNone) {
    Statement s;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s.stmt, nullptr) != SQLITE_OK) fail(db, sql);
    int rc = sqlite3_step(s.stmt);
    if (rc == SQLITE_ROW) {
        // A Null, such as MAX over an empty table, gives whenNone just as no row does; read as an
        // integer it would be 0.
        if (sqlite3_column_type(s.stmt, 0) == SQLITE_NULL) return whenNone;
        return sqlite3_column_int64(s.stmt, 0);
    }
    if (rc != SQLITE_DONE) fail(db, sql);
    return whenNone;
}

bool tableExists(sqlite3* db, std::string_view name) {
    return queryText(db, "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name = ? COLLATE NOCASE",
                     {Param(name)})
        .has_value();
}

Transaction::Transaction(sqlite3* db, std::string name) : db_(db), name_(std::move(name)) {
    // Autocommit is off while a transaction is open, so a scope inside another takes a savepoint,
    // and its rollback leaves the outer work in place.
    savepoint_ = sqlite3_get_autocommit(db_) == 0;
    execScript(db_, savepoint_ ? "SAVEPOINT \"" + name_ + "\"" : std::string("BEGIN IMMEDIATE"),
               "No se pudo iniciar la transacción");
    open_ = true;
}

Transaction::~Transaction() {
    if (open_) rollback();
}

void Transaction::commit() {
    // Releasing a nested savepoint makes nothing durable: the outer transaction can still undo it.
    // If this raises, open_ stays true and the destructor rolls back.
    execScript(db_, savepoint_ ? "RELEASE \"" + name_ + "\"" : std::string("COMMIT"),
               "No se pudo confirmar la transacción");
    open_ = false;
}

void Transaction::rollback() noexcept {
    open_ = false;
    if (savepoint_) {
        // ROLLBACK TO undoes the work but leaves the savepoint on the stack, so RELEASE has to
        // follow.
        std::string sql = "ROLLBACK TO \"" + name_ + "\"; RELEASE \"" + name_ + "\"";
        sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    } else if (sqlite3_get_autocommit(db_) == 0) {
        // SQLite may already have rolled back by itself after some errors.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

}  // namespace platform::db::detail
