#pragma once
// A system library opened the first time one of its functions is called, not at program start.
//
// Most `suite` commands never speak to a server, send mail, print labels or touch a workbook, but
// linking libpq, libcurl, GMime, CUPS and the workbook libraries pulls about fifty shared
// libraries into every start. A caller declares the functions it uses as `LazyFunction`s of one
// `LazyLibrary` and calls them as before; the library is loaded by its versioned name at the
// first call and each function looked up once.
//
//   inline constinit engine::LazyLibrary libpq{"libpq.so.5"};
//   inline constinit engine::LazyFunction<decltype(::PQexec)> PQexec{libpq, "PQexec"};
//
// `decltype(::PQexec)` takes the type from the library's own header without referring to the
// symbol, so the program is not linked with the library.
#include <atomic>

namespace engine {

class LazyLibrary {
public:
    // Where the library is looked for: the system's library path, or the folder of the project's
    // own libraries (a module built beside them).
    enum class Place { System, ProjectLibraries };
    // How it is bound: every function at once, its names kept to itself; or each function at its
    // first call and its names seen by every later lookup, as a library the program was linked
    // with (a module that brings many libraries of its own, such as `suite`'s window).
    enum class Binding { Now, AsLinked };

    constexpr explicit LazyLibrary(const char* soname, Place place = Place::System, Binding binding = Binding::Now)
        : soname_(soname), place_(place), binding_(binding) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The address of `name`, opening the library first if needed. Raises an error naming the
    // library when it is missing or lacks the function.
    void* symbol(const char* name);
    const char* soname() const { return soname_; }

private:
    const char* soname_;
    Place place_;
    Binding binding_;
    std::atomic<void*> handle_{nullptr};
};

// One function of a lazy library: its address, looked up at the first call and kept.
class LazySymbol {
public:
    constexpr LazySymbol(LazyLibrary& library, const char* name) : library_(&library), name_(name) {}
    void* address() const {
        void* fn = slot_.load(std::memory_order_acquire);
        return fn ? fn : lookUp();
    }

private:
    void* lookUp() const;

    LazyLibrary* library_;
    const char* name_;
    mutable std::atomic<void*> slot_{nullptr};
};

template <typename Signature>
class LazyFunction;

template <typename R, typename... A>
class LazyFunction<R(A...)> : public LazySymbol {
public:
    using LazySymbol::LazySymbol;
    R operator()(A... args) const { return target()(args...); }
    R (*target() const)(A...) { return reinterpret_cast<R (*)(A...)>(address()); }
};

// A C function with a variable argument list (curl_easy_setopt): the extra arguments are passed
// on as given.
template <typename R, typename... A>
class LazyFunction<R(A..., ...)> : public LazySymbol {
public:
    using LazySymbol::LazySymbol;
    template <typename... V>
    R operator()(A... args, V... more) const {
        return reinterpret_cast<R (*)(A..., ...)>(address())(args..., more...);
    }
};

// A function the library's header declares noexcept (as the C library's are) is called the same way.
template <typename R, typename... A>
class LazyFunction<R(A...) noexcept> : public LazyFunction<R(A...)> {
public:
    using LazyFunction<R(A...)>::LazyFunction;
};

template <typename R, typename... A>
class LazyFunction<R(A..., ...) noexcept> : public LazyFunction<R(A..., ...)> {
public:
    using LazyFunction<R(A..., ...)>::LazyFunction;
};

}  // namespace engine

// A library's functions are listed by a macro LIST(X, space) that writes X(space, name) for each.
// DOCUMENTS_LAZY_LIBRARY(space, soname, LIST) declares them in namespace lazy::space, each named
// as the library's header names it. DOCUMENTS_USE_LAZY_LIBRARY(space, LIST), written inside a
// caller's namespace, brings them in with using-declarations, which hide the header's own
// declarations there (and inside the header's macros).
// NOLINTBEGIN(bugprone-macro-parentheses): the names are declarators.
#define DOCUMENTS_LAZY_FUNCTION(space, name) \
    inline constinit ::engine::LazyFunction<decltype(::name)> name{library, #name};
#define DOCUMENTS_LAZY_LIBRARY(space, soname, LIST)         \
    namespace lazy::space {                                 \
    inline constinit ::engine::LazyLibrary library{soname}; \
    LIST(DOCUMENTS_LAZY_FUNCTION, space)                    \
    }
#define DOCUMENTS_USING_LAZY_FUNCTION(space, name) using ::lazy::space::name;
#define DOCUMENTS_USE_LAZY_LIBRARY(space, LIST) LIST(DOCUMENTS_USING_LAZY_FUNCTION, space)
// NOLINTEND(bugprone-macro-parentheses)
