#pragma once
// libpq, the PostgreSQL client library, loaded at its first call (LazyLibrary.h): a command that
// never speaks to a server does not load it. A file that calls libpq includes this header and
// writes DOCUMENTS_USE_LIBPQ inside its namespace.
#include <libpq-fe.h>

#include "platform/engine/LazyLibrary.h"

#define DOCUMENTS_LIBPQ_FUNCTIONS(X) \
    X(PQclear)                       \
    X(PQcmdTuples)                   \
    X(PQconnectdbParams)             \
    X(PQconninfoFree)                \
    X(PQconninfoParse)               \
    X(PQdescribePrepared)            \
    X(PQenterPipelineMode)           \
    X(PQerrorMessage)                \
    X(PQescapeIdentifier)            \
    X(PQexec)                        \
    X(PQexecParams)                  \
    X(PQexecPrepared)                \
    X(PQexitPipelineMode)            \
    X(PQfinish)                      \
    X(PQfname)                       \
    X(PQfreemem)                     \
    X(PQftable)                      \
    X(PQftablecol)                   \
    X(PQftype)                       \
    X(PQgetResult)                   \
    X(PQgetisnull)                   \
    X(PQgetlength)                   \
    X(PQgetvalue)                    \
    X(PQmakeEmptyPGresult)           \
    X(PQnfields)                     \
    X(PQntuples)                     \
    X(PQpipelineSync)                \
    X(PQprepare)                     \
    X(PQresultErrorField)            \
    X(PQresultErrorMessage)          \
    X(PQresultStatus)                \
    X(PQsendQueryParams)             \
    X(PQsendQueryPrepared)           \
    X(PQsetNoticeProcessor)          \
    X(PQsslInUse)                    \
    X(PQstatus)                      \
    X(PQtransactionStatus)           \
    X(PQuser)

namespace lazy::pq {
inline constinit engine::LazyLibrary library{"libpq.so.5"};
DOCUMENTS_LIBPQ_FUNCTIONS(DOCUMENTS_LAZY_FUNCTION)
}  // namespace lazy::pq

#define DOCUMENTS_USING_LIBPQ_FUNCTION(name) using ::lazy::pq::name;
#define DOCUMENTS_USE_LIBPQ DOCUMENTS_LIBPQ_FUNCTIONS(DOCUMENTS_USING_LIBPQ_FUNCTION)
