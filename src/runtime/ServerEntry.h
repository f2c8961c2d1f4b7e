// Entry points of a class library: a shared library that the class registry loads to create its
// classes, and that the regsvr program asks to enter or remove its classes in the registry file.
//
// A library defines them with one line in one of its .cpp files:
//     RT_SERVER_ENTRY_POINTS("Document.");
// which publishes every class the library registers in-process (RT_REGISTER_CLASS) whose ProgID
// starts with that prefix. The entry points are plain C symbols:
//
//   int rt_server_abi(void);
//       RT_SERVER_ABI of the library's build; a loader refuses a library with another value.
//   int rt_register_server(char* message, size_t size);
//   int rt_unregister_server(char* message, size_t size);
//       Enter or remove the library's classes in the registry file (DOCUMENTS_CLASS_REGISTRY or
//       the per-user default). 0 on success, with the ProgIDs, one per line, in message; otherwise
//       an error number with its description in message.
//   int rt_create_object(const char* progId, rt::ObjectRef* out, char* message, size_t size);
//       Creates a class of the library. 0 on success with *out set; otherwise an error number
//       (429 for an unknown ProgID) with its description in message.
//
// The object crosses as a std::shared_ptr, so a library and its loader must be built with the
// same compiler and runtime headers (RT_SERVER_ABI checks the compiler's C++ ABI and this
// interface's version). No exception crosses the entry points.
#pragma once

#include <cstddef>

#include "runtime/Variant.h"

#define RT_SERVER_ABI (100000 + __GXX_ABI_VERSION)

extern "C" {
using rt_server_abi_fn = int (*)();
using rt_register_server_fn = int (*)(char* message, std::size_t size);
using rt_unregister_server_fn = int (*)(char* message, std::size_t size);
using rt_create_object_fn = int (*)(const char* progId, rt::ObjectRef* out, char* message, std::size_t size);
}

namespace rt::server {
// What the entry points do; anchor is the address of any object inside the library.
int registerServer(const char* prefix, const void* anchor, char* message, std::size_t size) noexcept;
int unregisterServer(const char* prefix, const void* anchor, char* message, std::size_t size) noexcept;
int createObject(const char* progId, ObjectRef* out, char* message, std::size_t size) noexcept;
}  // namespace rt::server

#define RT_SERVER_EXPORT extern "C" __attribute__((visibility("default")))
#define RT_SERVER_ENTRY_POINTS(prefix)                                                                                 \
    namespace {                                                                                                        \
    const char rtServerAnchor = 0;                                                                                     \
    }                                                                                                                  \
    RT_SERVER_EXPORT int rt_server_abi() { return RT_SERVER_ABI; }                                                     \
    RT_SERVER_EXPORT int rt_register_server(char* message, std::size_t size) {                                         \
        return ::rt::server::registerServer(prefix, &rtServerAnchor, message, size);                                   \
    }                                                                                                                  \
    RT_SERVER_EXPORT int rt_unregister_server(char* message, std::size_t size) {                                       \
        return ::rt::server::unregisterServer(prefix, &rtServerAnchor, message, size);                                 \
    }                                                                                                                  \
    RT_SERVER_EXPORT int rt_create_object(const char* progId, ::rt::ObjectRef* out, char* message, std::size_t size) { \
        return ::rt::server::createObject(progId, out, message, size);                                                 \
    }                                                                                                                  \
    static_assert(true, "")
