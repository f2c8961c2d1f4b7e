// The engine's data layer: one SQLite connection that takes the module's Jet dialect,
// read and updatable recordsets, statements with bound values, lookups, nested
// transactions, per-table key reservation and parameter views. The same data layer over a
// PostgreSQL server (openServer) takes the same dialect, with the same recordsets, keys and
// transactions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ParamValues.h"
#include "runtime/Object.h"
#include "runtime/Variant.h"

struct sqlite3;

namespace engine {

class PgConnection;

class Recordset;
class RowValues;
using RecordsetRef = std::shared_ptr<Recordset>;
// Values bound, in order, to the "?" placeholders of a statement.
using Params = std::vector<rt::Variant>;

// Error numbers the data layer raises. A failed statement raises DatabaseError with the
// database's own message as the description.
constexpr std::int32_t DatabaseError = -2147467259;
constexpr std::int32_t NoCurrentRecord = 3021;
constexpr std::int32_t NotUpdatable = 3027;
constexpr std::int32_t RecordsetClosed = 3704;
constexpr std::int32_t ItemNotFound = 3265;

// A text as a literal of a statement kept as text: between apostrophes, each apostrophe doubled.
// The one way an outside text enters such a statement (bound parameters everywhere else).
std::string quoteText(std::string_view text);

enum class Access { ReadOnly, Updatable };

class DataLayer : public rt::Object {
public:
    // Opens a database file (created when missing; WAL journal, foreign keys on, busy
    // timeout) or an in-memory database with ":memory:". Raises DatabaseError on failure.
    // A "postgresql://" or "postgres://" address opens the server database (openServer).
    static std::shared_ptr<DataLayer> open(const std::string& path);
    // The data layer over a PostgreSQL database (see PgConnection::open for the address and the
    // password). Raises DatabaseError on failure.
    static std::shared_ptr<DataLayer> openServer(const std::string& url, const std::string& passwordFile = {});
    // The data layer over a server connection already open, which it shares with its opener.
    static std::shared_ptr<DataLayer> openServer(std::shared_ptr<PgConnection> connection);
    ~DataLayer() override;
    DataLayer(const DataLayer&) = delete;
    DataLayer& operator=(const DataLayer&) = delete;

    // ---- Recordsets -------------------------------------------------------------------
    // A read recordset. A statement that cannot run gives a recordset that is not open
    // (State() == 0); any use of it other than State/Close/Dispose then raises with the
    // database's message. A bare table name reads the whole table. The values are read during
    // the call only (a braced list at the call is not copied into a vector).
    RecordsetRef GetRecordset(std::string_view sql, ParamValues params = {});
    // Updatable with Access::Updatable: AddNew/Update/Delete and field assignment write back
    // to the origin table of each column. A bare table name opens an empty cursor on that
    // table for adding rows.
    RecordsetRef GetRecordset(std::string_view sql, Access access, ParamValues params = {});
    RecordsetRef GetUpdatableRecordset(std::string_view sql, ParamValues params = {});
    // The late-bound argument order: (sql, readOnly = true, countable = false). RecordCount is
    // always exact and MoveFirst always rewinds, so `countable` changes nothing.
    RecordsetRef GetRecordset(std::string_view sql, bool readOnly, bool countable, ParamValues params = {});
    // Runs sql in which "[name] [#Parameter]" names a registered parameter view; the view's
    // placeholder takes `value` (bound, never pasted). A read recordset.
    RecordsetRef GetRecordsetWithParameter(std::string_view sql, const rt::Variant& value);
    // Closes and releases a recordset; harmless on a closed or not-open one, or on null.
    void Dispose(const RecordsetRef& rs) noexcept;
    // Runs a read statement and hands `row` each row in turn, its values read where the
    // database's answer holds them (for a caller that reads each once, into a place of its own).
    // A statement that cannot run raises DatabaseError with the database's message (before any
    // row); inside a transaction its failure takes back only itself, as a recordset's does. On a
    // file the rows are read as they are handed over: a read that fails later (interrupted, say)
    // raises after the rows before it.
    void forEachRow(std::string_view sql, const Params& params, const std::function<void(const RowValues&)>& row);

    // ---- Statements ---------------------------------------------------------------------
    // UPDATE, INSERT, DELETE, INSERT…SELECT, DDL. Returns the number of rows changed.
    // Raises DatabaseError on failure.
    int ExecuteNonQuery(std::string_view sql, const Params& params = {});
    int Execute(std::string_view sql, const Params& params = {});
    // First column of the first row; Null when there is no row.
    rt::Variant ExecuteScalar(std::string_view sql, const Params& params = {});
    // SELECT expression FROM domain [WHERE criteria]: first row's first column, Null when
    // there is no row. `params` bind the "?" of expression, domain and criteria in order.
    rt::Variant DLookup(std::string_view expression, std::string_view domain, std::string_view criteria = {},
                        const Params& params = {});
    // Row id given by the last INSERT on this connection.
    std::int64_t lastInsertId() const noexcept;

    // ---- Properties ---------------------------------------------------------------------
    // 1: the module sends the Jet dialect, translated here.
    static constexpr int DBEngine() noexcept { return 1; }
    // "Driver=SQLite;Database=<file>", or "Driver=PostgreSQL;Server=<address>" for a server.
    std::string ConnectionString() const;
    std::string fullConnectionString() const { return ConnectionString(); }
    // The connection wrapper object (a late-bound object with ConnectionString and State).
    rt::ObjectRef cn();
    const std::string& path() const noexcept;
    // The raw connection, for the migration runner and tools. Statements run through it
    // bypass the translator and the caches. Its update hook belongs to the data layer (the
    // count of keys inside a transaction relies on it): never replace it.
    // Null for a server database.
    sqlite3* nativeHandle() const noexcept;
    // The server connection of a server database; null for a file.
    PgConnection* server() const noexcept;
    // Keeps `companion` alive as long as the connection, and releases it only after the connection
    // is closed (what a hook installed on nativeHandle() refers to); `beforeClose`, when given, runs
    // just before the connection closes.
    void keepWithConnection(std::shared_ptr<void> companion, std::function<void()> beforeClose = {});

    // ---- Installation defaults ----------------------------------------------------------------
    // engParameter.Value of the key as text ("" when the key is missing or its value is Null),
    // read once and then kept for this connection. The values kept are dropped whenever a row
    // of engParameter is written on this connection or another connection commits a change to
    // the file; while a transaction that wrote such a row is open nothing is kept (it may still
    // be rolled back).
    std::string defaultValue(std::string_view key);

    // ---- Transactions ---------------------------------------------------------------------
    // The outermost level is BEGIN IMMEDIATE / COMMIT / ROLLBACK; inner levels are savepoints.
    // On a file, every commit (a transaction's or a single statement's) first checks that the
    // file's name still leads to the file that was opened: renamed, moved or replaced since, the
    // commit is refused and rolled back (DatabaseError), rather than kept where nobody will find it.
    // Prefer the Transaction guard below.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    int transactionDepth() const noexcept;
    // The innermost open level is one its opener takes back whole on any failure inside it (it
    // never catches one and goes on in it): on a server its statements then need no savepoint of
    // their own. Levels opened inside it are not. See Transaction's FailedStatement.
    void failureEndsLevel() noexcept;
    // Whether a transaction of this data layer is open and alive (not rolled back by the database).
    bool inTransaction() const noexcept;
    // One user action as one transaction, committed when `unit` returns. On a file database it is
    // a Transaction (BEGIN IMMEDIATE: the write lock taken at once, so what the unit reads stays
    // as read until it writes). On a server it is PgConnection::serializable: cancelled by a
    // conflict with another user's transaction, it runs once more from the start, and a second
    // conflict raises DatabaseError telling the user that nothing was saved. Where the database
    // has the table engUserActionLock, every action shares its lock and a second run takes it
    // alone, so that it waits for the other users' actions instead of meeting them again. Inside an open
    // transaction the unit runs in a nested level of it, and a conflict goes to whoever opened it.
    // `rolledBack`, when given, runs after each rollback of the unit (a failure, or a conflict
    // before the next run), so that the caller puts back what the unit changed in memory.
    void userAction(const std::function<void()>& unit, const std::function<void()>& rolledBack = {});

    // ---- Keys ------------------------------------------------------------------------------
    // Reserves the next key of a table with a single INTEGER primary key, atomically across
    // connections and processes: max(existing key, last key reserved) + 1. AddNew calls it.
    std::int32_t reserveKey(std::string_view table);

    // ---- Parameter views ------------------------------------------------------------------
    // name -> SQL text (Jet dialect) with exactly one "?" placeholder, the view's parameter.
    void registerParameterView(std::string_view name, std::string sql);

    // ---- Dialect ------------------------------------------------------------------------
    // The SQLite text a Jet statement runs as (cached per statement text). Raises
    // DatabaseError for a text the translator cannot read (an unclosed quote or bracket).
    std::string translate(std::string_view jetSql);

    // ---- Late-bound surface -------------------------------------------------------------
    // GetRecordset(sql[, readOnly[, countable[, values…]]]), GetRecordsetWithParameter(sql, value),
    // ExecuteNonQuery/Execute/ExecuteScalar(sql[, values…]), DLookup(expr, domain[, criteria
    // [, values…]]), Dispose(rs), DBEngine, cn, ConnectionString, fullConnectionString.
    // Trailing values are bound to "?"; an Array argument is expanded.
    std::string className() const override;
    const rt::MemberTable& memberTable() const override;

    struct Impl;

private:
    explicit DataLayer(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

// Scoped transaction: begins on construction, rolls back on destruction unless committed.
// Nests through savepoints.
class Transaction {
public:
    // What a statement that fails inside the level does. TakenBackAlone: as on a file, only the
    // statement is taken back, and a caller that catches the failure may go on in the level (on a
    // server each statement then runs under a savepoint of its own). EndsTheLevel: the failure
    // leaves the level (the guard rolls it back whole), one message a statement on a server;
    // committing such a level after a failure inside it is refused.
    enum class FailedStatement { TakenBackAlone, EndsTheLevel };
    explicit Transaction(DataLayer& db, FailedStatement failed = FailedStatement::TakenBackAlone);
    explicit Transaction(const std::shared_ptr<DataLayer>& db, FailedStatement failed = FailedStatement::TakenBackAlone)
        : Transaction(*db, failed) {}
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool active() const noexcept { return active_; }

private:
    DataLayer& db_;
    int level_ = 0;
    bool active_ = false;
};

// Raises DatabaseError with the recordset's failure when it did not open, and releases it.
void requireOpen(DataLayer& db, const RecordsetRef& rs);

// Runs `head` + "(?,?,...)" + `tail` over the ids, a few hundred bound ids per statement (then
// tailParams), and calls `row` on every row: a look-up of many keys in a handful of queries.
void eachRowOfIds(DataLayer& db, const std::string& head, const std::vector<std::int32_t>& ids, const std::string& tail,
                  const Params& tailParams, const std::function<void(Recordset&)>& row);

}  // namespace engine
