/*
 * Queues a savepoint, one statement and the savepoint's release in libpq's pipeline, then reads
 * the answers back in the order they were queued. Only after the pipeline is left does it choose
 * the result to hand over and, if the statement failed, send the rollback as a message of its own.
 */
#include "platform/engine/PgGuardedRun.h"

#include "platform/engine/LibPq.h"

namespace engine {

DOCUMENTS_USE_LIBPQ

namespace {
// The statement guard's savepoint and release, prepared once per connection (after a DEALLOCATE
// ALL, again): each statement inside a transaction then sends only their names.
constexpr const char* kPgGuardSet = "jet_guard_set";
constexpr const char* kPgGuardRelease = "jet_guard_release";
}  // namespace

PGresult* pgRunGuarded(PGconn* conn, bool& guardReady, const std::string& name, const std::string& sql, int count,
                       const char* const* values, std::uint64_t& messages) {
    // Nothing has been sent when this fails, so the message count and guardReady stay as they
    // were.
    if (PQenterPipelineMode(conn) != 1) return PQmakeEmptyPGresult(conn, PGRES_FATAL_ERROR);
    int preparing = 0;
    if (!guardReady) {
        if (PQsendPrepare(conn, kPgGuardSet, "SAVEPOINT jet_statement", 0, nullptr) == 1) ++preparing;
        // Queued only after the first, so `preparing` also tells how many preparation results come
        // ahead of the others.
        if (preparing == 1 && PQsendPrepare(conn, kPgGuardRelease, "RELEASE SAVEPOINT jet_statement", 0, nullptr) == 1)
            ++preparing;
    }
    auto guard = [conn](const char* statement) {
        return PQsendQueryPrepared(conn, statement, 0, nullptr, nullptr, nullptr, 0) == 1;
    };
    int sent = 0;
    // Each step is queued only if the one before it was: `sent` is then 0 to 3 and results[i]
    // belongs to step i.
    if ((guardReady || preparing == 2) && guard(kPgGuardSet)) {
        ++sent;
        const int ran = name.empty() ? PQsendQueryParams(conn, sql.c_str(), count, nullptr, values, nullptr, nullptr, 0)
                                     : PQsendQueryPrepared(conn, name.c_str(), count, values, nullptr, nullptr, 0);
        if (ran == 1) {
            ++sent;
            if (guard(kPgGuardRelease)) ++sent;
        }
    }
    messages += static_cast<std::uint64_t>(sent);
    const bool synced = PQpipelineSync(conn) == 1;
    auto succeeded = [](const PGresult* r) {
        const ExecStatusType status = PQresultStatus(r);
        return r && (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK);
    };
    // The preparations' results, then each statement's (the first one it gives), then the end of
    // the pipeline.
    PGresult* prepared[2] = {nullptr, nullptr};
    PGresult* results[3] = {nullptr, nullptr, nullptr};
    auto take = [conn](PGresult*& slot) {
        // In a pipeline a null ends one command's results, so each call of `take` reads exactly
        // one command.
        while (PGresult* r = PQgetResult(conn)) {
            if (slot)
                PQclear(r);
            else
                slot = r;
        }
    };
    for (int i = 0; i < preparing; ++i) take(prepared[i]);
    for (int i = 0; i < sent; ++i) take(results[i]);
    // The sync point's result has no null after it; it must be read before pipeline mode can be
    // left.
    if (synced) PQclear(PQgetResult(conn));
    PQexitPipelineMode(conn);
    if (preparing == 2 && succeeded(prepared[0]) && succeeded(prepared[1])) guardReady = true;
    const bool savepointSet = succeeded(results[0]);
    PGresult* out = nullptr;
    if (!savepointSet) {
        // A failed preparation says why; the savepoint's own result would only say it was skipped.
        PGresult** why = &results[0];
        for (PGresult*& r : prepared)
            if (r && !succeeded(r)) why = &r;
        out = *why ? *why : PQmakeEmptyPGresult(conn, PGRES_FATAL_ERROR);
        *why = nullptr;
    } else {
        out = results[1] ? results[1] : PQmakeEmptyPGresult(conn, PGRES_FATAL_ERROR);
        // The result now belongs to the caller; emptying the slot keeps the loop below from
        // clearing it.
        results[1] = nullptr;
        if (!succeeded(out)) {
            // Rolling back to a savepoint keeps it, hence the release after it.
            PQclear(PQexec(conn, "ROLLBACK TO SAVEPOINT jet_statement; RELEASE SAVEPOINT jet_statement"));
            ++messages;
        }
    }
    for (PGresult* r : prepared) PQclear(r);
    for (PGresult* r : results) PQclear(r);
    return out;
}

}  // namespace engine
