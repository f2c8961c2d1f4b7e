/*
 * Creates objects from a class name and keeps the file that says which library supplies which
 * class. Classes come from two places: an in-process list filled by registerClass, and registry
 * lines pairing a ProgID with a library path. CreateObject tries the program's own classes first,
 * then loads the library the file names and asks its entry point for the object. Changes to the
 * file go through enterClasses and removeLibrary, which hold a lock file from reading to renaming.
 * The functions in server do the library's side of this and report failures as error numbers
 * instead of exceptions.
 */
#include "runtime/Registry.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/ServerEntry.h"
#include "runtime/Text.h"

namespace rt {

namespace {

struct InProcessClass {
    std::string progId;
    Factory factory;
    // The library that registered the class while CreateObject loaded it through the registry
    // file; empty for the program's own classes. Such classes are created only while the
    // registry file still names them, as a registration program's removal expects.
    std::string library;
};

}  // namespace
// Declared here because libraryClasses needs it before its definition. It stands outside the
// unnamed namespace, since a declaration inside would name a different function with internal
// linkage.
std::vector<std::string> classIds(bool includeLoaded);
namespace {

// The library being loaded through the registry file, if any.
std::string& loadingLibrary() {
    // Holds a path only while loadLibrary is inside dlopen; registerClass copies it into each
    // entry it adds. Empty therefore marks a class as the program's own.
    static std::string path;
    return path;
}

// Registration may run while the program or a library loads, before anything else of this file
// is initialised, so the list lives in a function and keys are compared only on lookup.
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::vector<InProcessClass>& inProcess() {
    static std::vector<InProcessClass> classes;
    return classes;
}

Factory findInProcess(std::string_view progId, bool includeLoaded) {
    std::lock_guard lock(registryMutex());
    auto& classes = inProcess();
    // Searched from the newest entry back, so a later registration of the same name replaces an
    // earlier one without removing it. The factory is returned as a copy and runs after the lock
    // is released; a factory that itself creates objects would otherwise lock the same
    // non-recursive mutex again.
    for (auto it = classes.rbegin(); it != classes.rend(); ++it)
        if ((includeLoaded || it->library.empty()) && iequals(it->progId, progId)) return it->factory;
    return {};
}

bool worldWritable(const struct stat& st) { return (st.st_mode & S_IWOTH) != 0; }

// A library the registry file names is loaded only by absolute path, when it is a regular file
// that not everybody may write. Libraries stay loaded for the life of the process.
rt_create_object_fn loadLibrary(const std::string& path) {
    static std::map<std::string, rt_create_object_fn> loaded;
    // Not the registry's mutex: loading runs the library's own registrations.
    static std::mutex loadMutex;
    std::lock_guard lock(loadMutex);
    // Only successful loads are cached, keyed by the exact path text, so a library that failed is
    // tried again on the next request.
    if (auto it = loaded.find(path); it != loaded.end()) return it->second;
    if (path.empty() || path.front() != '/') return nullptr;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || worldWritable(st)) return nullptr;
    // Must be set before dlopen, which runs the library's static initialisers, and cleared right
    // after it. Registrations made outside that span count as the program's own.
    loadingLibrary() = path;
    // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a later call.
    // RTLD_LOCAL keeps the library's symbols from resolving references in libraries loaded
    // afterwards, which matters as each one exports the same entry point names.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    loadingLibrary().clear();
    if (!handle) return nullptr;
    auto abi = reinterpret_cast<rt_server_abi_fn>(::dlsym(handle, "rt_server_abi"));
    auto create = reinterpret_cast<rt_create_object_fn>(::dlsym(handle, "rt_create_object"));
    // The version is compared before create is ever called, because a library built for another
    // ABI may expect different arguments.
    if (!abi || !create || abi() != RT_SERVER_ABI) return nullptr;
    loaded.emplace(path, create);
    return create;
}

std::string trimLine(std::string line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

// Replaces the whole file with the given entries, one "progId, tab, library" line each. Comment
// lines and lines the reader skipped are not carried over.
void writeRegistry(const std::string& file, const std::vector<RegistryEntry>& entries) {
    namespace fs = std::filesystem;
    fs::path target(file);
    std::error_code ec;
    // A failure to create the directory is not reported here; mkstemp then fails and raises the
    // error.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Written beside the target and renamed over it, so a reader never sees half a file.
    std::string temp = file + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        raise(err::PathFileAccess, "No se pudo escribir el registro de clases " + file + ": " + std::strerror(errno));
    std::string text;
    for (const auto& e : entries) text += e.progId + "\t" + e.library + "\n";
    // mkstemp creates the file readable by its owner alone. 0644 lets other users read it while
    // keeping it free of the world-write bit, which would make CreateObject ignore the registry.
    bool ok = ::fchmod(fd, 0644) == 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        // write may accept only part of the text, so the loop goes on from `done`. An interrupted
        // call is repeated; any other error, or a count of zero, ends it as a failure.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    // The call stands before `&& ok` so that fsync and close run even after a failed write;
    // swapping the operands would leak the descriptor. Syncing before the rename puts the contents
    // on disk before the file takes the registry's name.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        // Saved first, as unlink may overwrite errno.
        int e = errno;
        ::unlink(temp.c_str());
        raise(err::PathFileAccess, "No se pudo escribir el registro de clases " + file + ": " + std::strerror(e));
    }
}

// Tabs and line ends are refused because they delimit the registry's fields and lines; a path
// containing a newline would be read back as two lines.
void checkLibraryPath(const std::string& library) {
    if (library.empty() || library.front() != '/' || library.find_first_of("\t\n\r") != std::string::npos)
        raise(err::InvalidProcedureCall, "La ruta de la biblioteca debe ser absoluta: " + library);
}

std::size_t copyMessage(const std::string& text, char* message, std::size_t size) noexcept {
    if (!message || size == 0) return 0;
    // One byte is kept for the terminator: a 512-byte buffer takes at most 511 bytes of text, and
    // longer text is cut. A null or zero-sized buffer is allowed and receives nothing.
    std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(message, text.data(), n);
    message[n] = '\0';
    return n;
}

// Runs an entry point's work, turning every failure into an error number and its text.
template <class F>
int guarded(char* message, std::size_t size, F&& work) noexcept {
    try {
        copyMessage(work(), message, size);
        return 0;
    } catch (const Error& e) {
        copyMessage(e.description(), message, size);
        // An Error numbered 0 would read as success to the caller, so it is reported as an
        // automation error.
        return e.number() != 0 ? e.number() : err::AutomationError;
    } catch (const std::exception& e) {
        copyMessage(e.what(), message, size);
        return err::AutomationError;
    } catch (...) {
        copyMessage(standardDescription(err::AutomationError), message, size);
        return err::AutomationError;
    }
}

// The library's own ProgIDs and its absolute path.
std::vector<std::string> libraryClasses(const char* prefix) {
    std::vector<std::string> out;
    std::string_view p = prefix ? prefix : "";
    // Loaded classes are included because a library opened through the registry has its own path
    // on its entries. The prefix is compared without regard to case, and a null or empty one
    // matches every class.
    for (const auto& id : classIds(true))
        if (id.size() >= p.size() && iequals(std::string_view(id).substr(0, p.size()), p)) out.push_back(id);
    return out;
}

// Finds the shared object that contains the address `anchor`, so the caller must pass an address
// inside its own library. The path is made absolute and "." and ".." are folded textually, so
// "/opt/a/../b/x.so" becomes "/opt/b/x.so"; symbolic links are not resolved. Registering and
// unregistering both use this text, which removeLibrary compares exactly.
std::string libraryPath(const void* anchor) {
    Dl_info info{};
    if (!anchor || ::dladdr(anchor, &info) == 0 || !info.dli_fname)
        raise(err::AutomationError, "No se pudo determinar la ruta de la biblioteca");
    std::error_code ec;
    auto path = std::filesystem::absolute(info.dli_fname, ec).lexically_normal();
    if (ec)
        raise(err::AutomationError, std::string("No se pudo determinar la ruta de la biblioteca ") + info.dli_fname);
    return path.string();
}

std::string joinLines(const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids) out += id + "\n";
    return out;
}

// Holds the registry's lock file (FILE.lock beside it) for one read, change and write of the
// registry: two registrations at once take turns, so neither writes over what the other entered.
// The registry itself cannot carry the lock, since each write replaces it by a rename.
class RegistryLock {
public:
    explicit RegistryLock(const std::string& file) {
        namespace fs = std::filesystem;
        const fs::path target(file);
        std::error_code ec;
        if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
        const std::string lockFile = file + ".lock";
        // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and with it
        // the lock. The lock file is left in place afterwards: deleting it would let one process
        // lock the old file while another locks a new one.
        fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0)
            raise(err::PathFileAccess,
                  "No se pudo bloquear el registro de clases " + file + ": " + std::strerror(errno));
        int rc = 0;
        // Waits until the current holder is done and resumes after a signal. Each instance opens
        // the file anew, so threads of one process exclude each other too, and a second instance
        // for the same file in the same thread would wait forever.
        while ((rc = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (rc != 0) {
            const int e = errno;
            ::close(fd_);
            raise(err::PathFileAccess, "No se pudo bloquear el registro de clases " + file + ": " + std::strerror(e));
        }
    }
    ~RegistryLock() { ::close(fd_); }  // closing releases the lock
    // A copy would close the same descriptor twice and release the lock early.
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

// Accepts 1 to 255 ASCII letters, digits, "_" and ".", whatever the locale. This also keeps tabs,
// line ends and a leading "#" out of the registry's first field.
bool isValidProgId(std::string_view progId) {
    if (progId.empty() || progId.size() > 255) return false;
    return std::all_of(progId.begin(), progId.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    });
}

// The name is neither validated nor checked for duplicates here; enterClasses validates it when it
// goes into the file, and lookups prefer the newest entry.
void registerClass(std::string progId, Factory factory) {
    std::lock_guard lock(registryMutex());
    inProcess().push_back({std::move(progId), std::move(factory), loadingLibrary()});
}

ClassRegistration::ClassRegistration(const char* progId, Factory factory) {
    registerClass(progId ? progId : "", std::move(factory));
}

std::vector<std::string> inProcessClasses() { return classIds(false); }

std::vector<std::string> classIds(bool includeLoaded) {
    std::vector<std::string> ids;
    {
        std::lock_guard lock(registryMutex());
        for (const auto& c : inProcess())
            if (includeLoaded || c.library.empty()) ids.push_back(c.progId);
    }
    // Keys are folded names, so "Docs.A" and "docs.a" yield one result and the output is sorted
    // without regard to case.
    std::map<std::string, std::string> sorted;
    for (const auto& id : ids) sorted[foldCase(id)] = id;  // the latest spelling wins
    std::vector<std::string> out;
    out.reserve(sorted.size());
    for (auto& [folded, id] : sorted) out.push_back(std::move(id));
    return out;
}

ObjectRef CreateObject(std::string_view progId) {
    // Looks only at the program's own classes. One that a library registered while loading must
    // pass through the file below, so removing its line stops its creation even though the library
    // is still in memory.
    if (Factory f = findInProcess(progId, false)) {
        ObjectRef o = f();
        if (!o) raise(err::CannotCreateObject, {}, std::string(progId));
        return o;
    }
    std::string file = classRegistryPath();
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && !worldWritable(st)) {
        for (const auto& e : readClassRegistry(file)) {
            // The first matching line decides: if its library cannot be loaded or returns no
            // object, later lines for the same name are not tried.
            if (!iequals(e.progId, progId)) continue;
            rt_create_object_fn create = loadLibrary(e.library);
            if (!create) break;
            ObjectRef out;
            char message[512] = {};
            // The entry point takes a C string, and a string_view need not end in a null
            // character.
            std::string id(progId);
            int rc = create(id.c_str(), &out, message, sizeof message);
            if (rc == 0 && out) return out;
            // Other errors, such as one raised in the class's factory, keep their number and text.
            // "Cannot create" falls through to the common error at the end.
            if (rc != 0 && rc != err::CannotCreateObject) raise(rc, message, id);
            break;
        }
    }
    raise(err::CannotCreateObject, {}, std::string(progId));
}

// The first usable setting wins: the explicit override, then XDG_CONFIG_HOME if absolute, then
// HOME. With only HOME=/home/u set, the result is /home/u/.config/documents/classes.reg. An empty
// variable counts as unset.
std::string classRegistryPath() {
    if (const char* p = std::getenv("DOCUMENTS_CLASS_REGISTRY"); p && *p) return p;
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') {
        base = x;
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        base = std::string(h) + "/.config";
    } else {
        base = ".config";
    }
    return base + "/documents/classes.reg";
}

// A file that is missing or cannot be opened gives an empty list. Malformed lines are skipped one
// by one, so a bad line does not hide the others. Trailing carriage returns and spaces are
// dropped, which lets files with Windows line ends work.
std::vector<RegistryEntry> readClassRegistry(const std::string& file) {
    std::vector<RegistryEntry> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        line = trimLine(std::move(line));
        if (line.empty() || line.front() == '#') continue;
        auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        RegistryEntry e{line.substr(0, tab), line.substr(tab + 1)};
        if (!isValidProgId(e.progId) || e.library.empty()) continue;
        out.push_back(std::move(e));
    }
    return out;
}

std::vector<std::string> knownClasses() {
    std::map<std::string, std::string> sorted;
    // emplace keeps the first entry for a key, so the program's spelling of a name takes
    // precedence over the file's.
    for (const auto& id : inProcessClasses()) sorted.emplace(foldCase(id), id);
    for (const auto& e : readClassRegistry(classRegistryPath())) sorted.emplace(foldCase(e.progId), e.progId);
    std::vector<std::string> out;
    out.reserve(sorted.size());
    for (auto& [folded, id] : sorted) out.push_back(std::move(id));
    return out;
}

// Both arguments are checked before the lock is taken, so bad input leaves the file untouched. The
// given list replaces everything the library had, and takes over names held by others: with A and
// B under x and C under y, entering {B, C} for x leaves B and C under x and drops A.
void enterClasses(const std::string& file, const std::vector<std::string>& progIds, const std::string& library) {
    checkLibraryPath(library);
    for (const auto& id : progIds)
        if (!isValidProgId(id)) raise(err::InvalidProcedureCall, "Nombre de clase no válido: " + id);
    // Taken before the read, since entries read earlier could miss what another process writes
    // while this one waits.
    const RegistryLock lock(file);
    std::vector<RegistryEntry> entries = readClassRegistry(file);
    std::erase_if(entries, [&](const RegistryEntry& e) {
        if (e.library == library) return true;
        return std::any_of(progIds.begin(), progIds.end(),
                           [&](const std::string& id) { return iequals(id, e.progId); });
    });
    for (const auto& id : progIds) entries.push_back({id, library});
    writeRegistry(file, entries);
}

std::vector<std::string> removeLibrary(const std::string& file, const std::string& library) {
    checkLibraryPath(library);
    const RegistryLock lock(file);
    std::vector<RegistryEntry> entries = readClassRegistry(file);
    std::vector<std::string> removed;
    std::erase_if(entries, [&](const RegistryEntry& e) {
        if (e.library != library) return false;
        removed.push_back(e.progId);
        return true;
    });
    // When nothing matched, the file is not rewritten.
    if (!removed.empty()) writeRegistry(file, entries);
    return removed;
}

namespace server {

int registerServer(const char* prefix, const void* anchor, char* message, std::size_t size) noexcept {
    return guarded(message, size, [&] {
        auto ids = libraryClasses(prefix);
        enterClasses(classRegistryPath(), ids, libraryPath(anchor));
        return joinLines(ids);
    });
}

// Removal goes by the library's path alone, so classes entered under any prefix leave together.
// The message receives the removed names, one per line.
int unregisterServer(const char* prefix, const void* anchor, char* message, std::size_t size) noexcept {
    return guarded(message, size, [&] {
        (void)prefix;
        return joinLines(removeLibrary(classRegistryPath(), libraryPath(anchor)));
    });
}

int createObject(const char* progId, ObjectRef* out, char* message, std::size_t size) noexcept {
    return guarded(message, size, [&] {
        if (!out || !progId) raise(err::InvalidProcedureCall);
        // Loaded classes are included, unlike in CreateObject: those registered while the library
        // was being opened carry its path and would otherwise not be found.
        Factory f = findInProcess(progId, true);
        if (!f) raise(err::CannotCreateObject);
        *out = f();
        if (!*out) raise(err::CannotCreateObject);
        return std::string();
    });
}

}  // namespace server

}  // namespace rt
