// regsvr: enters a class library's classes into the class registry file, or removes them.
//
//   regsvr [-u] [/s] LIBRARY
//
// -u (or /u) unregisters; /s (or -s) is silent: nothing is printed and the exit status tells.
// Exit status: 0 done, 1 wrong usage, 2 the library could not be loaded, 3 it is not a class
// library of this system, 4 its registration entry point failed.
#include <dlfcn.h>
#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "runtime/Registry.h"
#include "runtime/ServerEntry.h"

namespace {

enum Status { Done = 0, Usage = 1, LoadFailed = 2, NotAClassLibrary = 3, EntryFailed = 4 };

struct Options {
    bool unregister = false;
    bool silent = false;
    std::string library;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-u" || a == "/u" || a == "-U" || a == "/U") {
            o.unregister = true;
        } else if (a == "/s" || a == "-s" || a == "/S" || a == "-S") {
            o.silent = true;
        } else if (!a.empty() && a.front() != '-' && o.library.empty()) {
            o.library = a;
        } else {
            return false;
        }
    }
    return !o.library.empty();
}

int countLines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    // A silent run stays silent even when its arguments are wrong.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "/s" || a == "-s" || a == "/S" || a == "-S") o.silent = true;
    }
    auto fail = [&](int status, const std::string& text) {
        if (!o.silent) std::cerr << text << "\n";
        return status;
    };
    if (!parse(argc, argv, o)) return fail(Usage, "uso: regsvr [-u] [/s] BIBLIOTECA");

    // Only a library file named here is loaded, by its absolute path.
    // The path is kept as given, made absolute (a versioned file's link stays the link).
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(o.library, ec).lexically_normal();
    struct stat st {};
    if (ec || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return fail(LoadFailed, "No se pudo cargar " + o.library + ": el archivo no existe.");
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        return fail(LoadFailed, "No se pudo cargar " + o.library + ": " + (why ? why : "error desconocido") + ".");
    }

    const char* entryName = o.unregister ? "rt_unregister_server" : "rt_register_server";
    auto abi = reinterpret_cast<rt_server_abi_fn>(::dlsym(handle, "rt_server_abi"));
    auto entry = reinterpret_cast<rt_register_server_fn>(::dlsym(handle, entryName));
    if (!abi || !entry)
        return fail(NotAClassLibrary,
                    o.library + " no es una biblioteca de clases: no tiene el punto de entrada " + entryName + ".");
    if (abi() != RT_SERVER_ABI)
        return fail(NotAClassLibrary, o.library + " se compiló con otra versión de la interfaz de clases.");

    char message[16384] = {};
    int rc = entry(message, sizeof message);
    if (rc != 0)
        return fail(EntryFailed, std::string("Falló ") + entryName + " en " + o.library + ": " + message + " (error " +
                                     std::to_string(rc) + ").");
    if (!o.silent) {
        int n = countLines(message);
        std::string classes = std::to_string(n) + (n == 1 ? " clase" : " clases");
        std::string file = rt::classRegistryPath();
        if (o.unregister)
            std::cout << "Se quitó el registro de " << path.string() << " (" << classes << ") de " << file << ".\n";
        else
            std::cout << "Se registró " << path.string() << " (" << classes << ") en " << file << ".\n";
        std::cout << message;
    }
    return Done;
}
