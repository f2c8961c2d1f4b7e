/*
 * Lists the libpq functions that can be called through the lazy loader and hands that list to two
 * macros of LazyLibrary.h. One ties the list to the tag pq and the library's file name, the other
 * is for the calling files. Both expand the same list, so one new line here serves both. Types and
 * constants such as PGconn or CONNECTION_OK come straight from libpq-fe.h and need no entry.
 */
#pragma once
// libpq, the PostgreSQL client library, loaded at its first call (LazyLibrary.h): a command that
// never speaks to a server does not load it. A file that calls libpq includes this header and
// writes DOCUMENTS_USE_LIBPQ inside its namespace.
#include <libpq-fe.h>

#include "platform/engine/LazyLibrary.h"

// The list calls X once for each function and passes `space` through untouched, so the macro that
// expands it decides what an entry becomes. Each line but the last needs its closing backslash, or
// the list ends there.
#define DOCUMENTS_LIBPQ_FUNCTIONS(X, space) \
    X(space, PQclear)                       \
    X(space, PQcmdTuples)                   \
    X(space, PQconnectdbParams)             \
    X(space, PQconninfoFree)                \
    X(space, PQconninfoParse)               \
    X(space, PQconnectionNeedsPassword)     \
    X(space, PQconnectionUsedPassword)      \
    X(space, PQdb)                          \
    X(space, PQdescribePrepared)            \
    X(space, PQenterPipelineMode)           \
    X(space, PQerrorMessage)                \
    X(space, PQescapeIdentifier)            \
    X(space, PQexec)                        \
    X(space, PQexecParams)                  \
    X(space, PQexecPrepared)                \
    X(space, PQexitPipelineMode)            \
    X(space, PQfinish)                      \
    X(space, PQfname)                       \
    X(space, PQfreemem)                     \
    X(space, PQftable)                      \
    X(space, PQftablecol)                   \
    X(space, PQftype)                       \
    X(space, PQgetResult)                   \
    X(space, PQgetisnull)                   \
    X(space, PQgetlength)                   \
    X(space, PQgetvalue)                    \
    X(space, PQmakeEmptyPGresult)           \
    X(space, PQnfields)                     \
    X(space, PQntuples)                     \
    X(space, PQpipelineSync)                \
    X(space, PQprepare)                     \
    X(space, PQresultErrorField)            \
    X(space, PQresultErrorMessage)          \
    X(space, PQresultStatus)                \
    X(space, PQsendPrepare)                 \
    X(space, PQsendQueryParams)             \
    X(space, PQsendQueryPrepared)           \
    X(space, PQsetNoticeProcessor)          \
    X(space, PQsocket)                      \
    X(space, PQsslInUse)                    \
    X(space, PQstatus)                      \
    X(space, PQtransactionStatus)           \
    X(space, PQuser)

// The 5 in the file name is libpq's ABI number: the run-time package is enough, without the
// development package's plain libpq.so.
DOCUMENTS_LAZY_LIBRARY(pq, "libpq.so.5", DOCUMENTS_LIBPQ_FUNCTIONS)
#define DOCUMENTS_USE_LIBPQ DOCUMENTS_USE_LAZY_LIBRARY(pq, DOCUMENTS_LIBPQ_FUNCTIONS)
