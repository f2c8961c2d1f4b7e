// The class registry: CreateObject by ProgID. A ProgID is found among the classes registered in
// this process, or else in the class registry file, which names for each ProgID the shared library
// that creates it (loaded through its entry points, see ServerEntry.h). ProgIDs are compared
// without regard to case.
//
// Registry file: one line per class, "ProgID<TAB>absolute library path". Its place is the
// environment variable DOCUMENTS_CLASS_REGISTRY, by default
// $XDG_CONFIG_HOME/documents/classes.reg (~/.config/documents/classes.reg).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Variant.h"

namespace rt {

using Factory = std::function<ObjectRef()>;

// Registers a class of this process. A later registration of the same ProgID replaces the earlier.
void registerClass(std::string progId, Factory factory);
// The ProgIDs registered in this process, sorted without regard to case.
std::vector<std::string> inProcessClasses();

// Creates an object by ProgID; raises 429 when no class can be created. An error the class's
// factory raises passes through.
ObjectRef CreateObject(std::string_view progId);

struct RegistryEntry {
    std::string progId;
    std::string library;
};
// The registry file's path, from the environment (see above).
std::string classRegistryPath();
// The entries of a registry file; a missing file has none. Malformed lines are skipped.
std::vector<RegistryEntry> readClassRegistry(const std::string& file);
// The ProgIDs of this process and of the registry file, sorted, each once.
std::vector<std::string> knownClasses();

// Enters a library's classes in a registry file: the entries for these ProgIDs and every earlier
// entry of that library are replaced. The library path must be absolute; ProgIDs are letters,
// digits, "_" and ".". Raises 5 for a bad name or path, 75 when the file cannot be written.
void enterClasses(const std::string& file, const std::vector<std::string>& progIds, const std::string& library);
// Removes every entry that names this library; returns their ProgIDs.
std::vector<std::string> removeLibrary(const std::string& file, const std::string& library);

bool isValidProgId(std::string_view progId);

// Registers a class while a program or library loads; see RT_REGISTER_CLASS.
struct ClassRegistration {
    ClassRegistration(const char* progId, Factory factory);
};

}  // namespace rt

#define RT_REGISTRY_CONCAT_(a, b) a##b
#define RT_REGISTRY_CONCAT(a, b) RT_REGISTRY_CONCAT_(a, b)
// In a .cpp at namespace scope: RT_REGISTER_CLASS("Document.clsMain", clsMain);
// The class must be default-constructible; it is created with std::make_shared.
#define RT_REGISTER_CLASS(progId, Cls)                                                           \
    static const ::rt::ClassRegistration RT_REGISTRY_CONCAT(rtClassRegistration_, __COUNTER__) { \
        progId, [] { return ::rt::ObjectRef(std::make_shared<Cls>()); }                          \
    }
