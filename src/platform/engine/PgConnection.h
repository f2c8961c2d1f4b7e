// A connection to a PostgreSQL database through libpq that takes the module's Jet dialect:
// each statement translated for PostgreSQL once and prepared once, values bound as $n
// parameters (never pasted), rows read back as the language's values, nested transactions
// through savepoints.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "platform/engine/JetTranslator.h"
#include "platform/engine/PgParamTexts.h"
#include "platform/engine/PgResultRow.h"
#include "platform/engine/PgRows.h"
#include "platform/engine/PgStatementCache.h"
#include "platform/engine/PgValues.h"
#include "runtime/Variant.h"

struct pg_conn;

namespace engine {

// How long past the wait limit the program still waits for an answer, in seconds: the server's
// own timeout, which tells what happened, comes first.
inline constexpr int kPgAnswerMargin = 5;

class PgConnection {
public:
    // Connects to `url` (postgresql://[user@]host[:port]/database[?param=value…]; a Unix socket
    // folder as ?host=/folder). The password never travels in the address: one written there is
    // refused. `passwordFile`, when given, holds it on its first line and must be a regular file
    // of the user that nobody else can read; without it libpq looks in ~/.pgpass (PGPASSFILE).
    // TLS is used whenever the server offers it. Raises DatabaseError with a Spanish message.
    // Every statement waits at most the wait limit (pgWaitSeconds, PgServerMessages.h): the
    // server ends a statement or an idle transaction after it, and the program stops waiting a
    // few seconds later (the connection is then lost); either is told in Spanish.
    static std::unique_ptr<PgConnection> open(const std::string& url, const std::string& passwordFile = {});
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // ---- Jet statements ---------------------------------------------------------------------
    PgRows query(std::string_view jet, const Params& params = {});
    // UPDATE, INSERT, DELETE, DDL: the number of rows changed.
    int execute(std::string_view jet, const Params& params = {});
    // The same with the values taken where they are (a recordset's row), nothing copied.
    int execute(std::string_view jet, const std::vector<const rt::Variant*>& values);
    // `jet`, an INSERT of one row whose VALUES are all parameters, run for `rows` rows in one
    // statement: the values one row after another; the rows changed. Its text is made from the
    // one row's translation (not translated again) and prepared once per number of rows. Nothing
    // when the translation does not end with the row's parameters in order (nothing is run).
    std::optional<int> executeRows(std::string_view jet, std::size_t rows,
                                   const std::vector<const rt::Variant*>& values);
    // First column of the first row; Null when there is no row.
    rt::Variant scalar(std::string_view jet, const Params& params = {});
    // An INSERT whose key the server gives (an identity column): the new key, read back in the
    // same statement (RETURNING).
    std::int64_t insertReturningKey(std::string_view jet, std::string_view keyColumn, const Params& params = {});
    // An INSERT of any number of rows that reads back the key column of each (RETURNING): the
    // rows inserted; `lastKey` takes the last one's key when there is one, else stays as it was.
    // `keySequence`, when given, is the sequence that gives the table's keys: a key the INSERT
    // gives itself moves it past that key in the same statement, so that the next key the server
    // gives is above every key stored, as on the file.
    int insertReturning(std::string_view jet, std::string_view keyColumn, const Params& params, std::int64_t& lastKey,
                        std::string_view keySequence = {});
    // A query naming a registered parameter view ("[name] [#Parameter]"), `value` bound to it.
    PgRows queryWithParameter(std::string_view jet, const rt::Variant& value);
    // A result's values where libpq holds them (PgValues.h), and one row of them as RowValues
    // (PgResultRow.h).
    using Values = PgValues;
    using ResultRow = PgResultRow;
    // The same rows never gathered into a PgRows: `read` takes the column names and origins (no
    // rows; kept with the prepared statement, so `read` changes no schema through this connection)
    // and the values. `viewValue`, when given, is bound to the parameter view.
    void queryEach(std::string_view jet, ParamValues params, const rt::Variant* viewValue,
                   const std::function<void(const PgRows& columns, const Values& values)>& read);
    // name -> Jet SQL text with exactly one "?", the view's parameter.
    void registerParameterView(std::string_view name, std::string sql);
    // The PostgreSQL text a Jet statement runs as (kept per statement text).
    const Translation& translate(std::string_view jet);

    // ---- PostgreSQL text as it is: the schema's own scripts, several statements allowed -------
    void execNative(const std::string& sql);
    // One PostgreSQL statement as it is, with $n parameters bound to `params` (the data layer's
    // look-ups of the catalogue and its keys): prepared once per text.
    PgRows queryNative(const std::string& sql, const Params& params = {});
    // The columns one PostgreSQL statement gives, with their origins, without running it.
    PgRows describeNative(const std::string& sql);

    // ---- Transactions ------------------------------------------------------------------------
    // The outermost level is BEGIN / COMMIT / ROLLBACK, inner levels savepoints. Inside a
    // transaction opened with PostgreSQL text (execNative("BEGIN")) every level is a savepoint of
    // it, and the one who opened it ends it.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    int transactionDepth() const noexcept { return depth_; }
    // Marks the innermost open level as one whose opener takes it back whole on any failure inside
    // it (never catching one and going on there): its statements then run without a savepoint of
    // their own, one message each. A failed one leaves the level unusable until it is rolled
    // back; committing it then is refused. Levels opened inside it are guarded again; the mark
    // goes with the level.
    void failureEndsLevel() noexcept;
    // Moves whenever a statement's columns are worked out anew: the columns queryEach hands over
    // from the same place are the same while it stays.
    std::uint64_t describedSerial() const noexcept { return describedSerial_; }
    // The statements and guard messages (savepoint, release) sent to the server so far.
    std::uint64_t messagesSent() const noexcept { return sent_; }
    // While one lives, every statement inside a transaction runs under a savepoint of its own,
    // whatever its level: for a statement whose failure the caller survives (a recordset that did
    // not open).
    struct Survivable {
        explicit Survivable(PgConnection& c) : c_(c) { ++c_.survivable_; }
        ~Survivable() { --c_.survivable_; }
        Survivable(const Survivable&) = delete;
        Survivable& operator=(const Survivable&) = delete;

    private:
        PgConnection& c_;
    };
    // Counts the outermost levels this connection opened (a beginTransaction at depth 0, each run
    // of a `serializable` unit): it moves whenever one of its transactions starts.
    std::uint64_t transactionSerial() const noexcept { return serial_; }
    // One user action that reads and then writes: `unit` runs in a SERIALIZABLE transaction and
    // is committed. When the server cancels it for a conflict with another user's transaction
    // (a serialization failure or a deadlock) it runs once more from the start; a second
    // conflict rolls back and raises DatabaseError telling the user that nothing was saved.
    // Inside an open transaction (of either kind) the unit runs in it, and a conflict goes to
    // whoever opened it. `rolledBack`, when given, runs after each rollback (a failure, or a
    // conflict before the second run) so that the caller puts its memory back as it was before
    // the unit.
    void serializable(const std::function<void()>& unit, const std::function<void()>& rolledBack = {});
    // Whether the last failure was such a conflict (SQLSTATE 40001 or 40P01). Such a failure is
    // raised with a Spanish text telling the user that nothing was saved, never the server's own.
    bool lastFailureWasConflict() const noexcept;
    // Whether the user action running on this thread has met such a conflict: it will not be
    // committed, and runs once more or tells the user that nothing was saved, so what it would
    // show the user meanwhile (a failure a handler caught, a notice) is not news to tell.
    static bool runningActionMetConflict() noexcept;

    // The address the connection was opened with (it never holds a password).
    const std::string& address() const noexcept { return address_; }
    // Whether the link to the server is encrypted.
    bool usesTls() const;
    // The SQLSTATE of the last failed statement ("" when the last one succeeded).
    const std::string& lastSqlState() const noexcept { return lastState_; }
    pg_conn* nativeHandle() const noexcept { return conn_; }
    // Held while a statement waits for the server's answer (by the connection itself, and by a
    // caller that calls libpq on nativeHandle()): past the wait limit and its margin the
    // connection is shut, and the failure then told is that the server did not answer.
    struct Wait {
        explicit Wait(PgConnection& c);
        ~Wait();
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;
        std::uint64_t ticket;
    };
    // The Spanish text of a failed statement's result when it is not the server's own words to
    // tell (PgServerMessages.h): "" when the server's message is the one to tell.
    std::string failureText(const void* result) const;

private:
    explicit PgConnection(pg_conn* conn) : conn_(conn) {}
    using Prepared = PgPrepared;
    Prepared& prepared(std::string_view jet);
    // Prepares `p` under a name of its own; raises with the server's message.
    void prepareNamed(Prepared& p);
    // After a change of the schema: the statements prepared before may no longer fit it.
    void forgetPrepared();
    // Runs a prepared statement with the values; the result is the caller's to clear.
    void* run(Prepared& p, ParamValues params, const rt::Variant* viewValue);
    void* run(Prepared& p, const rt::Variant* const* params, std::size_t size, const rt::Variant* viewValue);
    // The columns of a result of `p` (names and origins, no rows), kept with it.
    const PgRows& describedColumns(Prepared& p, const void* result);
    // The rows an executed statement changed (its result cleared); after DDL the prepared
    // statements are dropped.
    int changedRows(Prepared& p, void* result);
    // `jet`, the statement's Jet text when there is one, spells the names the message quotes as
    // the statement writes them (the server quotes them folded).
    [[noreturn]] void raise(const std::string& what, void* result = nullptr, std::string_view jet = {});

    // Whether no level of ours is open but a transaction is (opened with PostgreSQL text).
    bool insideForeignTransaction() const noexcept;
    // Inside a transaction a failed statement takes only itself back, as on the file, not the
    // whole transaction as PostgreSQL would: each statement runs under a savepoint of its own
    // there. Open says whether one was set; close releases it, or rolls back to it on failure.
    bool openStatementGuard();
    // Whether a statement sent now must run under a savepoint of its own: inside a transaction,
    // unless its innermost level is marked by failureEndsLevel.
    bool statementNeedsGuard() const noexcept;
    // The level at depth_ + 1 (one just ended, or about to be opened) loses its mark.
    void endLevelMark() noexcept {
        if (depth_ < 64) wholeLevels_ &= ~(std::uint64_t{1} << depth_);
    }
    void closeStatementGuard(bool guarded, bool succeeded);

    pg_conn* conn_;
    std::string address_;
    int waitSeconds_ = 60;
    std::atomic<bool> noAnswer_{false};  // a wait ran out: the connection was shut
    int depth_ = 0;
    std::uint64_t serial_ = 0;
    bool outerIsForeign_ = false;  // the outermost level is a savepoint of such a transaction
    int nextStatement_ = 0;
    std::string lastState_;
    bool conflictSeen_ = false;          // a statement of the running unit met a conflict
    bool guardReady_ = false;            // the statement guard's savepoint and release are prepared
    std::uint64_t wholeLevels_ = 0;      // bit n: level n + 1 is taken back whole on failure
    int survivable_ = 0;                 // Survivable scopes alive
    std::uint64_t sent_ = 0;             // messages sent (messagesSent)
    std::uint64_t describedSerial_ = 0;  // describedSerial
    PgStatementCache statements_;        // Jet text -> translated and prepared
    PgParamTexts params_;                // the last statement's parameters' texts
};

}  // namespace engine
