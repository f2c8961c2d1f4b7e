#pragma once
// libcurl, loaded at its first call (LazyLibrary.h): a command that fetches nothing and sends no
// mail does not load it. A file that calls libcurl includes this header and writes
// DOCUMENTS_USE_LIBCURL inside its namespace.
#include <curl/curl.h>

#include "platform/engine/LazyLibrary.h"

#define DOCUMENTS_LIBCURL_FUNCTIONS(X) \
    X(curl_easy_cleanup)               \
    X(curl_easy_escape)                \
    X(curl_easy_getinfo)               \
    X(curl_easy_init)                  \
    X(curl_easy_perform)               \
    X(curl_easy_setopt)                \
    X(curl_easy_strerror)              \
    X(curl_free)                       \
    X(curl_global_init)                \
    X(curl_slist_append)               \
    X(curl_slist_free_all)             \
    X(curl_url)                        \
    X(curl_url_cleanup)                \
    X(curl_url_get)                    \
    X(curl_url_set)

namespace lazy::curl {
inline constinit engine::LazyLibrary library{"libcurl.so.4"};
DOCUMENTS_LIBCURL_FUNCTIONS(DOCUMENTS_LAZY_FUNCTION)
}  // namespace lazy::curl

#define DOCUMENTS_USING_LIBCURL_FUNCTION(name) using ::lazy::curl::name;
#define DOCUMENTS_USE_LIBCURL DOCUMENTS_LIBCURL_FUNCTIONS(DOCUMENTS_USING_LIBCURL_FUNCTION)
