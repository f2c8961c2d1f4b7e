#pragma once
// libcurl, loaded at its first call (LazyLibrary.h): a command that fetches nothing and sends no
// mail does not load it. A file that calls libcurl includes this header and writes
// DOCUMENTS_USE_LIBCURL inside its namespace.
#include <curl/curl.h>

#include "platform/engine/LazyLibrary.h"

#define DOCUMENTS_LIBCURL_FUNCTIONS(X, space) \
    X(space, curl_easy_cleanup)               \
    X(space, curl_easy_escape)                \
    X(space, curl_easy_getinfo)               \
    X(space, curl_easy_init)                  \
    X(space, curl_easy_perform)               \
    X(space, curl_easy_setopt)                \
    X(space, curl_easy_strerror)              \
    X(space, curl_free)                       \
    X(space, curl_global_init)                \
    X(space, curl_slist_append)               \
    X(space, curl_slist_free_all)             \
    X(space, curl_url)                        \
    X(space, curl_url_cleanup)                \
    X(space, curl_url_get)                    \
    X(space, curl_url_set)

DOCUMENTS_LAZY_LIBRARY(curl, "libcurl.so.4", DOCUMENTS_LIBCURL_FUNCTIONS)
#define DOCUMENTS_USE_LIBCURL DOCUMENTS_USE_LAZY_LIBRARY(curl, DOCUMENTS_LIBCURL_FUNCTIONS)
