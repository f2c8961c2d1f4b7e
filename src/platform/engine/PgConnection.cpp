/*
 * Runs Jet and native PostgreSQL statements over one libpq link and keeps its transactions. A text
 * is translated and prepared once, kept in the statement cache, then run with its parameters as
 * text; the answer is read into rows, a count or a single value. Nested transactions are
 * savepoints numbered by depth_, and inside a transaction a statement may run behind a savepoint
 * of its own, so that its failure does not abort the rest. Failures of these statements pass
 * through raise, which records the SQLSTATE that the retry of a serializable action depends on.
 */
#include "platform/engine/PgConnection.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/engine/LibPq.h"
#include "platform/engine/PgAnswerWatchdog.h"
#include "platform/engine/PgConnect.h"
#include "platform/engine/PgGuardedRun.h"
#include "platform/engine/PgResultRows.h"
#include "platform/engine/PgServerMessages.h"
#include "platform/engine/PgSpareRows.h"
#include "platform/engine/PgValueReading.h"
#include "runtime/Error.h"

namespace engine {

DOCUMENTS_USE_LIBPQ

namespace {

[[noreturn]] void pgFail(const std::string& what) { rt::raise(DatabaseError, what, "DataLayer"); }

// What the user is told of a conflict with another user's transaction, wherever it surfaces.
constexpr const char* kPgConflictText =
    "Otro usuario cambió estos mismos datos al mismo tiempo y no se guardó nada; vuelva a intentarlo.";

// The user action running on this thread (serializable), if any.
thread_local const PgConnection* pgRunningAction = nullptr;

// DDL is not prepared: its Prepared keeps an empty name, which run takes as "send the text itself"
// and changedRows as "the schema may have changed". Seven characters are enough for the longest
// word compared.
bool pgIsDdl(const std::string& sql) {
    std::string head = sql.substr(0, 7);
    for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return head.rfind("CREATE", 0) == 0 || head.rfind("ALTER", 0) == 0 || head.rfind("DROP", 0) == 0;
}

// Frees the result when the scope ends, also when reading a value throws.
struct ResultGuard {
    PGresult* res;
    ~ResultGuard() { PQclear(res); }
};

}  // namespace

// ---- Connection and session ----------------------------------------------------------------------

std::unique_ptr<PgConnection> PgConnection::open(const std::string& url, const std::string& passwordFile) {
    // Read once, so the limit the server is told and the one watched on this side are the same.
    const int wait = pgWaitSeconds();
    std::unique_ptr<PgConnection> connection(new PgConnection(pgConnect(url, passwordFile, wait)));
    connection->address_ = url;
    connection->waitSeconds_ = wait;
    return connection;
}

PgConnection::~PgConnection() {
    if (conn_) PQfinish(conn_);
}

bool PgConnection::usesTls() const { return PQsslInUse(conn_) == 1; }

// Guards one trip to the server: the watchdog gets the socket, a deadline of the wait limit plus
// the margin, and noAnswer_, the flag from which the failure texts know that no answer came. Each
// Wait holds its own ticket, so they may nest, as when prepareNamed opens a statement guard.
PgConnection::Wait::Wait(PgConnection& c)
    : ticket(PgAnswerWatchdog::instance().arm(
          PQsocket(c.conn_), PgAnswerWatchdog::Clock::now() + std::chrono::seconds(c.waitSeconds_ + kPgAnswerMargin),
          &c.noAnswer_)) {}

PgConnection::Wait::~Wait() { PgAnswerWatchdog::instance().disarm(ticket); }

// Does not return, and takes over result: it is cleared on both ways out, so callers must not
// clear it. A null result, as from a lost link, leaves lastState_ empty.
void PgConnection::raise(const std::string& what, void* result, std::string_view jet) {
    auto* res = static_cast<PGresult*>(result);
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    lastState_ = state ? state : "";
    // lastState_ is emptied by the next statement that succeeds; this flag stays, so serializable
    // still learns of a conflict whose exception the unit caught.
    if (lastFailureWasConflict()) conflictSeen_ = true;
    // A server that did not answer, a connection lost, a right the role lacks: told in Spanish.
    const std::string told =
        pgFailureText(lastState_, PQstatus(conn_) == CONNECTION_BAD, noAnswer_.load(), waitSeconds_);
    if (!told.empty()) {
        if (res) PQclear(res);
        pgFail(told);
    }
    // The server's own words, as the file gives its message: without its "ERROR:" and the lines of
    // where it happened (a trigger's function, the statement's position). A conflict's words
    // (English, with its inner reasons) are not for the user at all.
    const char* primary = res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    // Built as a string of its own before the result is cleared, because primary points into the
    // result.
    std::string message = lastFailureWasConflict()
                              ? std::string(kPgConflictText)
                              : pgSpelledMessage(pgTrimmed(primary && *primary ? std::string(primary) : what), jet);
    if (res) PQclear(res);
    pgFail(message);
}

// Only words the failure: it neither raises, nor clears the result, nor changes lastState_.
std::string PgConnection::failureText(const void* result) const {
    const char* state = result ? PQresultErrorField(static_cast<const PGresult*>(result), PG_DIAG_SQLSTATE) : nullptr;
    return pgFailureText(state ? state : "", PQstatus(conn_) == CONNECTION_BAD, noAnswer_.load(), waitSeconds_);
}

// ---- Statements: translated and prepared once, run with their parameters' texts ----------------

void PgConnection::registerParameterView(std::string_view name, std::string sql) {
    statements_.registerView(name, std::move(sql));  // translations that used the old text are gone
}

// The reference is to the cache's entry and is good until forgetPrepared empties the cache. A text
// that fails to translate or prepare throws before it is added, so it is tried afresh next time.
PgConnection::Prepared& PgConnection::prepared(std::string_view jet) {
    if (Prepared* kept = statements_.find(jet)) return *kept;
    auto p = std::make_shared<Prepared>();
    p->tr = statements_.translate(jet);
    p->jet = jet;
    if (!pgIsDdl(p->tr.sql)) prepareNamed(*p);
    return statements_.add(std::move(p));
}

// Names count up, jet1, jet2 and so on, and are not reused in the session, even after a failure or
// a DEALLOCATE. The guard matters because a refused PREPARE would abort the transaction around it;
// it is closed before raise, which throws.
void PgConnection::prepareNamed(Prepared& p) {
    const Wait wait(*this);
    p.name = "jet" + std::to_string(++nextStatement_);
    const bool guarded = openStatementGuard();
    PGresult* res = PQprepare(conn_, p.name.c_str(), p.tr.sql.c_str(), 0, nullptr);
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    closeStatementGuard(guarded, ok);
    if (!ok) raise(PQresultErrorMessage(res), res, p.jet);
    PQclear(res);
}

void PgConnection::forgetPrepared() {
    statements_.clear();
    const Wait wait(*this);
    // This drops every prepared statement of the session, whoever made it, so guardReady_ has to
    // go false as well.
    PQclear(PQexec(conn_, "DEALLOCATE ALL"));
    guardReady_ = false;
}

const Translation& PgConnection::translate(std::string_view jet) { return prepared(jet).tr; }

void* PgConnection::run(Prepared& p, ParamValues params, const rt::Variant* viewValue) {
    return run(p, params_.refs(params), params.size(), viewValue);
}

// Sends a statement and gives back its result, which the caller must clear; on failure raise has
// cleared it already. A view's parameter counts apart from the user's: with two user parameters
// and a view parameter, size must be 2 and count is 3.
void* PgConnection::run(Prepared& p, const rt::Variant* const* params, std::size_t size, const rt::Variant* viewValue) {
    const int count = p.tr.userParams + (p.tr.viewParam ? 1 : 0);
    // As on a file: a value missing is refused, never sent as NULL (a WHERE that matches nothing, a
    // column written empty).
    if (static_cast<int>(size) != p.tr.userParams)
        pgFail("La instrucción tiene " + std::to_string(p.tr.userParams) + " parámetros y recibió " +
               std::to_string(size) + " valores.");
    const char* const* values =
        params_.texts(params, size, p.tr.viewParam && viewValue ? p.tr.viewParam : 0, viewValue, count);
    PGresult* res = nullptr;
    const Wait wait(*this);
    if (statementNeedsGuard()) {
        res = pgRunGuarded(conn_, guardReady_, p.name, p.tr.sql, count, values, sent_);
    } else {
        ++sent_;
        // No types are given, so the server infers them; values and answers travel as text. The
        // unnamed way is for DDL, which has no prepared statement.
        res = p.name.empty() ? PQexecParams(conn_, p.tr.sql.c_str(), count, nullptr, values, nullptr, nullptr, 0)
                             : PQexecPrepared(conn_, p.name.c_str(), count, values, nullptr, nullptr, 0);
    }
    ExecStatusType status = PQresultStatus(res);
    // A null result reads as a fatal error here, so a lost link or lack of memory also ends in
    // raise.
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) raise(PQresultErrorMessage(res), res, p.jet);
    lastState_.clear();
    return res;
}

// Takes over the result. PQcmdTuples gives the count as text, "3" for an UPDATE of three rows, and
// an empty text for a command without a count, which becomes 0.
int PgConnection::changedRows(Prepared& p, void* result) {
    ResultGuard res{static_cast<PGresult*>(result)};
    const char* changed = PQcmdTuples(res.res);
    const int count = changed && *changed ? std::atoi(changed) : 0;
    // The entry p refers to goes with the cache, so p must not be used after this.
    if (p.name.empty()) forgetPrepared();  // DDL: a table's columns may have changed
    return count;
}

int PgConnection::execute(std::string_view jet, const Params& params) {
    Prepared& p = prepared(jet);
    return changedRows(p, run(p, params, nullptr));
}

int PgConnection::execute(std::string_view jet, const std::vector<const rt::Variant*>& values) {
    Prepared& p = prepared(jet);
    return changedRows(p, run(p, values.data(), values.size(), nullptr));
}

// Writes several rows with one statement, values holding those of all the rows. Nothing has run
// when it returns nullopt, which means the statement has no many-row form and the caller must
// write the rows another way.
std::optional<int> PgConnection::executeRows(std::string_view jet, std::size_t rows,
                                             const std::vector<const rt::Variant*>& values) {
    Prepared& one = prepared(jet);
    if (rows <= 1) return changedRows(one, run(one, values.data(), values.size(), nullptr));
    // Each row count has its own prepared statement, since its text has a different number of
    // parameters: 10 rows and 50 rows make two entries. The slot stays null if no form is found or
    // preparing fails.
    std::unique_ptr<Prepared>& many = one.rowsOf[rows];
    if (!many) {
        std::optional<Translation> text = PgStatementCache::manyRows(one, rows);
        if (!text) return std::nullopt;
        auto p = std::make_unique<Prepared>();
        p->jet = one.jet;
        p->tr = std::move(*text);
        prepareNamed(*p);
        many = std::move(p);
    }
    return changedRows(*many, run(*many, values.data(), values.size(), nullptr));
}

rt::Variant PgConnection::scalar(std::string_view jet, const Params& params) {
    ResultGuard res{static_cast<PGresult*>(run(prepared(jet), params, nullptr))};
    // No row is not an error: the answer is Null, as for a look-up that finds nothing.
    if (PQntuples(res.res) == 0 || PQnfields(res.res) == 0) return rt::Variant::null();
    return pgValue(res.res, 0, 0, pgReadOf(PQftype(res.res, 0)));
}

std::int64_t PgConnection::insertReturningKey(std::string_view jet, std::string_view keyColumn, const Params& params) {
    std::int64_t key = 0;
    // Exactly one new row is demanded; an INSERT that adds none or several raises.
    if (insertReturning(jet, keyColumn, params, key) != 1) pgFail("La inserción no dio la clave del registro nuevo.");
    return key;
}

// Returns how many rows went in and puts the last one's key in lastKey, which is left alone when
// there is no row or the key is NULL.
int PgConnection::insertReturning(std::string_view jet, std::string_view keyColumn, const Params& params,
                                  std::int64_t& lastKey, std::string_view keySequence) {
    std::string cacheKey(jet);
    // The separators keep the three parts from running together, and the key apart from the plain
    // Jet text, whose entry has no RETURNING.
    cacheKey += '\x01';
    cacheKey += keyColumn;
    cacheKey += '\x01';
    cacheKey += keySequence;
    Prepared* found = statements_.findKeyed(cacheKey);
    if (!found) {
        auto p = std::make_shared<Prepared>();
        p->tr = statements_.translate(jet);
        p->jet = jet;
        const std::string key = '"' + PgStatementCache::folded(keyColumn) + '"';
        p->tr.sql += " RETURNING " + key;
        // For key column k and sequence s the text ends in RETURNING "k",
        // jetsynckey('s'::regclass, "k"), so the server calls the function for each row inserted.
        // The key stays first, and column 0 is read either way.
        if (!keySequence.empty()) p->tr.sql += ", jetsynckey(" + quoteText(keySequence) + "::regclass, " + key + ")";
        prepareNamed(*p);
        found = &statements_.addKeyed(std::move(cacheKey), std::move(p));
    }
    ResultGuard res{static_cast<PGresult*>(run(*found, params, nullptr))};
    const int rows = PQntuples(res.res);
    // With three rows inserted this reads row 2, the last one returned.
    if (rows > 0 && !PQgetisnull(res.res, rows - 1, 0))
        lastKey = std::strtoll(PQgetvalue(res.res, rows - 1, 0), nullptr, 10);
    return rows;
}

PgRows PgConnection::queryNative(const std::string& sql, const Params& params) {
    // The prefix keeps native text from meeting the same text cached as Jet, which would have been
    // translated.
    std::string cacheKey = "\x02" + sql;
    Prepared* found = statements_.findKeyed(cacheKey);
    if (!found) {
        auto p = std::make_shared<Prepared>();
        p->tr.sql = sql;
        // Fixed by the first call: a later one with the same SQL and another number of values is
        // refused in run.
        p->tr.userParams = static_cast<int>(params.size());
        prepareNamed(*p);
        found = &statements_.addKeyed(std::move(cacheKey), std::move(p));
    }
    ResultGuard res{static_cast<PGresult*>(run(*found, params, nullptr))};
    return pgRowsOf(res.res);
}

// Learns a query's columns without running it, through the unnamed statement, so nothing is left
// in the cache.
PgRows PgConnection::describeNative(const std::string& sql) {
    // Described before the guard's own statement, which drops the unnamed statement.
    const bool guarded = openStatementGuard();
    const Wait wait(*this);
    PGresult* res = PQprepare(conn_, "", sql.c_str(), 0, nullptr);
    // If preparing fails, res stays as it is and the check below reports that failure.
    if (PQresultStatus(res) == PGRES_COMMAND_OK) {
        PQclear(res);
        res = PQdescribePrepared(conn_, "");
    }
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    closeStatementGuard(guarded, ok);
    if (!ok) raise(PQresultErrorMessage(res), res);
    ResultGuard guard{res};
    PgRows out;
    pgColumnsOf(res, out);
    return out;
}

// Sends the text through the simple protocol, so it may hold several commands, as
// rollbackTransaction's does. It has no statement guard: a failure here aborts the transaction it
// is in.
void PgConnection::execNative(const std::string& sql) {
    const Wait wait(*this);
    ++sent_;
    PGresult* res = PQexec(conn_, sql.c_str());
    ExecStatusType status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
        raise(PQresultErrorMessage(res), res);
    lastState_.clear();
    PQclear(res);
}

// ---- Reading the answers ---------------------------------------------------------------------

const PgRows& PgConnection::describedColumns(Prepared& p, const void* result) {
    const auto* res = static_cast<const PGresult*>(result);
    const int columns = PQnfields(res);
    // A prepared statement's columns stay as the server first gave them (it refuses to run one
    // whose columns would change); their tables are checked, for a table made anew meanwhile.
    bool same = p.describedKnown && static_cast<std::size_t>(columns) == p.described.names.size();
    // Tables and column numbers are compared, not names or types, as this runs for every result.
    if (same) {  // asked of every result: libpq's two functions looked up once, the kept origins in hand
        auto* const table = PQftable.target();
        auto* const tableColumn = PQftablecol.target();
        const unsigned* tables = p.described.tables.data();
        const int* tableColumns = p.described.tableColumns.data();
        for (int c = 0; same && c < columns; ++c)
            same = table(res, c) == tables[c] && tableColumn(res, c) == tableColumns[c];
    }
    if (!same) {
        p.described = PgRows{};
        pgColumnsOf(res, p.described);
        p.reads.resize(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
            p.reads[static_cast<std::size_t>(c)] = static_cast<unsigned char>(pgReadOf(PQftype(res, c)));
        p.describedKnown = true;
        // Tells holders of a reference to these columns that some statement's were worked out
        // anew.
        ++describedSerial_;
    }
    return p.described;
}

PgRows PgConnection::query(std::string_view jet, const Params& params) {
    Prepared& p = prepared(jet);
    ResultGuard res{static_cast<PGresult*>(run(p, params, nullptr))};
    // Must come before the rows are read, because it also fills p.reads, the way each column's
    // text is read.
    const PgRows& described = describedColumns(p, res.res);
    PgRows out;
    PgSpareRows* spares = PgSpareRows::mine();
    // Spare vectors are taken before the assigns below, which can then write into memory already
    // allocated; without spares the vectors start empty.
    if (spares) {
        PgSpareRows::take(spares->names, out.names);
        PgSpareRows::take(spares->tables, out.tables);
        PgSpareRows::take(spares->tableColumns, out.tableColumns);
    }
    out.names.assign(described.names.begin(), described.names.end());
    out.tables.assign(described.tables.begin(), described.tables.end());
    out.tableColumns.assign(described.tableColumns.begin(), described.tableColumns.end());
    pgRowsInto(res.res, out, p.reads.data(), spares);
    return out;
}

PgRows PgConnection::queryWithParameter(std::string_view jet, const rt::Variant& value) {
    // The value goes in as the view's parameter with no user values, so a statement that has user
    // parameters is refused.
    ResultGuard res{static_cast<PGresult*>(run(prepared(jet), {}, &value))};
    return pgRowsOf(res.res);
}

void PgConnection::queryEach(std::string_view jet, ParamValues params, const rt::Variant* viewValue,
                             const std::function<void(const PgRows& columns, const Values& values)>& read) {
    Prepared& p = prepared(jet);
    ResultGuard res{static_cast<PGresult*>(run(p, params, viewValue))};
    const PgRows& described = describedColumns(p, res.res);
    // Values reads straight from the result, freed when this method returns, so read must not keep
    // it. read is called once, also when there are no rows.
    const Values values(res.res, p.reads.data(), static_cast<std::size_t>(PQntuples(res.res)));
    read(described, values);
}

// ---- Transactions and the statement guard ------------------------------------------------------

bool PgConnection::insideForeignTransaction() const noexcept {
    // No level of ours is open yet the server is not idle: a transaction begun by SQL text,
    // including one already aborted.
    return depth_ == 0 && PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

void PgConnection::beginTransaction() {
    // A transaction opened with PostgreSQL text on this connection is joined through a savepoint.
    if (depth_ == 0) {
        outerIsForeign_ = insideForeignTransaction();
        ++serial_;
    }
    // From idle, the first call sends BEGIN and the second SAVEPOINT jet_level1; joined to a
    // foreign transaction, the first sends SAVEPOINT jet_level0. If the server refuses, depth_ has
    // not changed.
    execNative(depth_ == 0 && !outerIsForeign_ ? std::string("BEGIN") : "SAVEPOINT jet_level" + std::to_string(depth_));
    // Called while depth_ is still the outer level's number, which is also the new level's bit in
    // wholeLevels_; commit and rollback call it after lowering depth_, at the same value.
    endLevelMark();
    ++depth_;
}

void PgConnection::commitTransaction() {
    if (depth_ == 0) pgFail("No hay una transacción abierta.");
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        // A statement failed in this level and nothing took it back: the server would answer a
        // COMMIT with a silent ROLLBACK, and a release with a refusal. The level goes back whole.
        rollbackTransaction();
        pgFail("Una instrucción falló dentro de la transacción y no se guardó nada de ella.");
    }
    // Lowered before the server is asked, so a level whose COMMIT fails already counts as closed.
    // From depth 2 this gives 1 and releases jet_level1.
    --depth_;
    endLevelMark();
    execNative(depth_ == 0 && !outerIsForeign_ ? std::string("COMMIT")
                                               : "RELEASE SAVEPOINT jet_level" + std::to_string(depth_));
}

void PgConnection::rollbackTransaction() {
    if (depth_ == 0) pgFail("No hay una transacción abierta.");
    --depth_;
    endLevelMark();
    if (depth_ == 0 && !outerIsForeign_) return execNative("ROLLBACK");
    const std::string level = "jet_level" + std::to_string(depth_);
    // ROLLBACK TO undoes the work but keeps the savepoint, so it is released too.
    execNative("ROLLBACK TO SAVEPOINT " + level + "; RELEASE SAVEPOINT " + level);
}

bool PgConnection::statementNeedsGuard() const noexcept {
    // Alone a statement fails alone; an aborted transaction stays so.
    if (PQtransactionStatus(conn_) != PQTRANS_INTRANS) return false;
    // At this point depth 0 means a foreign transaction, which must survive our failures. Levels
    // past 64 have no bit in wholeLevels_, so they are guarded.
    if (survivable_ > 0 || depth_ == 0 || depth_ > 64) return true;
    // Depth 3 looks at bit 2: if failureEndsLevel was called there, its statements run bare, while
    // depth 2, with bit 1 unset, is still guarded.
    return ((wholeLevels_ >> (depth_ - 1)) & 1U) == 0;
}

// For a level that is given up whole at the first failure: its statements then skip the savepoint.
// At depth 0 or past 64 it does nothing and the guard stays.
void PgConnection::failureEndsLevel() noexcept {
    if (depth_ > 0 && depth_ <= 64) wholeLevels_ |= std::uint64_t{1} << (depth_ - 1);
}

// The answer must go to closeStatementGuard, which does nothing on false. A refused SAVEPOINT is
// not raised here.
bool PgConnection::openStatementGuard() {
    if (!statementNeedsGuard()) return false;
    const Wait wait(*this);
    ++sent_;
    PGresult* res = PQexec(conn_, "SAVEPOINT jet_statement");
    const bool set = PQresultStatus(res) == PGRES_COMMAND_OK;
    PQclear(res);
    return set;
}

void PgConnection::closeStatementGuard(bool guarded, bool succeeded) {
    if (!guarded) return;
    const Wait wait(*this);
    ++sent_;
    // After a failure the transaction is aborted and would refuse a plain RELEASE, so it is rolled
    // back to the savepoint first.
    PQclear(PQexec(conn_, succeeded ? "RELEASE SAVEPOINT jet_statement"
                                    : "ROLLBACK TO SAVEPOINT jet_statement; RELEASE SAVEPOINT jet_statement"));
}

// The SQLSTATEs for a serialization failure and a detected deadlock.
bool PgConnection::lastFailureWasConflict() const noexcept { return lastState_ == "40001" || lastState_ == "40P01"; }

bool PgConnection::runningActionMetConflict() noexcept { return pgRunningAction && pgRunningAction->conflictSeen_; }

// Runs unit in a serializable transaction and, after a conflict, once more, so unit must bear
// being run twice and rolledBack must undo what it changed outside the database. Inside an open
// transaction unit just runs, without retry or rolledBack, since the outer one decides.
void PgConnection::serializable(const std::function<void()>& unit, const std::function<void()>& rolledBack) {
    if (depth_ > 0 || insideForeignTransaction()) return unit();
    struct Running {
        // Taken before pgRunningAction is set below, and put back on every way out, so an action
        // nested on another connection returns to the outer one.
        const PgConnection* outer = pgRunningAction;
        ~Running() { pgRunningAction = outer; }
    } running;
    pgRunningAction = this;
    for (int attempt = 1;; ++attempt) {
        execNative("BEGIN ISOLATION LEVEL SERIALIZABLE");
        // Set by hand to what beginTransaction would leave, so transactions begun by unit become
        // savepoints from jet_level1 on.
        depth_ = 1;
        wholeLevels_ = 0;
        ++serial_;
        conflictSeen_ = false;
        try {
            unit();
            // A conflict the unit caught and went past (its statement taken back alone) leaves
            // what it read out of date: it is not committed.
            if (conflictSeen_) pgFail("Otro usuario cambió estos mismos datos al mismo tiempo.");
            // A failure the unit caught and went past, nothing taking it back: the server would
            // answer the COMMIT with a silent ROLLBACK.
            if (PQtransactionStatus(conn_) == PQTRANS_INERROR)
                pgFail("Una instrucción falló dentro de la transacción y no se guardó nada de ella.");
            // Zero before the COMMIT: if that fails the server has ended the transaction, and the
            // handler below must not send a ROLLBACK.
            depth_ = 0;
            execNative("COMMIT");  // a conflict may show only here
            return;
        } catch (const std::exception&) {
            // A unit that caught the conflict and went on meets "transaction aborted" next: the
            // conflict seen is what counts.
            const bool conflict = conflictSeen_ || lastFailureWasConflict();
            conflictSeen_ = false;
            // conflict is worked out before this because a successful ROLLBACK empties lastState_.
            if (depth_ > 0) {
                depth_ = 0;
                execNative("ROLLBACK");
            }
            // Runs after a failed attempt whether or not another follows, so the second one starts
            // from a clean state.
            if (rolledBack) rolledBack();
            if (!conflict) throw;
            // Put back after the ROLLBACK emptied it, so that lastFailureWasConflict still answers
            // true to whoever catches the final failure.
            lastState_ = "40001";
            if (attempt == 2) pgFail(kPgConflictText);
        }
    }
}

}  // namespace engine
