/*
 * Opens a shared library on demand and finds functions in it by name. A LazySymbol with an empty
 * slot asks its LazyLibrary for the address, which opens the library if no handle is stored yet,
 * then keeps the result for later calls. Both the handle and the addresses are published through
 * atomics, and a failure at either step raises an error.
 */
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

// The folder of the project's libraries: this one's.
std::string projectLibraryFolder() {
    // The address of this very function tells the loader which module holds it. The result keeps
    // its final slash, so /a/b/x.so gives /a/b/ and the soname can be appended directly.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&projectLibraryFolder), &info) == 0 || !info.dli_fname) return {};
    const std::string self = info.dli_fname;
    const std::size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

}  // namespace

void* LazyLibrary::symbol(const char* name) {
    void* handle = handle_.load(std::memory_order_acquire);
    if (!handle) {
        // dlopen of a loaded library only counts it again; the lock keeps that to one count.
        static std::mutex opening;
        const std::lock_guard lock(opening);
        // Another thread may have opened the library while this one waited for the lock, so the
        // handle is read again.
        handle = handle_.load(std::memory_order_acquire);
        if (!handle) {
            const std::string file =
                place_ == Place::ProjectLibraries ? projectLibraryFolder() + soname_ : std::string(soname_);
            handle = dlopen(file.c_str(), binding_ == Binding::Now ? RTLD_NOW | RTLD_LOCAL : RTLD_LAZY | RTLD_GLOBAL);
            if (!handle) {
                const char* why = dlerror();
                missing(std::string("la biblioteca ") + soname_ +
                        (why ? std::string(" (") + why + ")" : std::string()));
            }
            // Stored only on success: after a failed open the handle stays null and the next call
            // tries again.
            handle_.store(handle, std::memory_order_release);
        }
    }
    void* fn = dlsym(handle, name);
    if (!fn) missing(std::string("la función ") + name + " de " + soname_);
    return fn;
}

void* LazySymbol::lookUp() const {
    void* fn = library_->symbol(name_);
    // Threads racing here may each do the lookup; they store the address found for the same name.
    slot_.store(fn, std::memory_order_release);
    return fn;
}

}  // namespace engine
