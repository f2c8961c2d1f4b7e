#include "platform/engine/LazyLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "runtime/Error.h"

namespace engine {

namespace {

[[noreturn]] void missing(const std::string& what) {
    rt::raise(rt::err::CannotCreateObject, "No se pudo cargar " + what + ". Instale el paquete que la contiene.");
}

}  // namespace

void* LazyLibrary::symbol(const char* name) {
    void* handle = handle_.load(std::memory_order_acquire);
    if (!handle) {
        // dlopen of a loaded library only counts it again; the lock keeps that to one count.
        static std::mutex opening;
        const std::lock_guard lock(opening);
        handle = handle_.load(std::memory_order_acquire);
        if (!handle) {
            handle = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* why = dlerror();
                missing(std::string("la biblioteca ") + soname_ +
                        (why ? std::string(" (") + why + ")" : std::string()));
            }
            handle_.store(handle, std::memory_order_release);
        }
    }
    void* fn = dlsym(handle, name);
    if (!fn) missing(std::string("la función ") + name + " de " + soname_);
    return fn;
}

namespace detail {

void* lazySymbol(LazyLibrary& library, const char* name, std::atomic<void*>& slot) {
    void* fn = library.symbol(name);
    slot.store(fn, std::memory_order_release);
    return fn;
}

}  // namespace detail

}  // namespace engine
