// The suite's side of a documents module, as a host drives it: the engine opened on a database
// (with the database upgrade that sets modules up from their library's catalogue), and the
// module's "Document.clsMain" created through the class registry and handed the engine and
// the module.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/SuiteDatabase.h"
#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace engine {
class DataLayer;
class Engine;
}  // namespace engine

namespace suite {

// The suite's product: the ribbon rows it sets up are its own ({ProductID}).
inline constexpr std::int32_t kSuiteProductID = 1;
// The user the program works as on a database file whose login is not mapped to another.
inline constexpr std::int32_t kSuiteUserID = 1;

// The engine over a suite database, with the session of the suite user the login maps to
// (engine::sessionForLogin) and the upgrader installed. Raises when the database is missing, is
// not a complete suite database or is damaged, or when the server's login is not a suite user.
// `notice` as openDatabase's.
std::shared_ptr<engine::Engine> openSuiteEngine(const SuiteDatabase& database, const DatabaseNotice& notice = {});

// Installs the engine's ArrangeDBNewDLLVersion: in one transaction, the pending migrations, the
// library's setup catalogue for the module (read statement by statement from "<DLL>.clsMain"
// through AffectDB and applied with bound values: missing rows inserted, existing values kept)
// and the library's version row.
void installDatabaseUpgrader(engine::Engine& engine);

// The live modules served by the documents library (engModule.DLL "Document").
std::vector<std::int32_t> documentModules(engine::DataLayer& db);

class ModuleHost {
public:
    // Creates "Document.clsMain", sets BaltrumLib then ModuleID, and brings the database up to
    // the library's version for the module (setting the module up from the catalogue when it is
    // new). Raises when the module does not exist or is not a documents module.
    ModuleHost(std::shared_ptr<engine::Engine> engine, std::int32_t moduleID);

    const rt::Variant& documentMain() const noexcept { return main_; }
    std::int32_t moduleID() const noexcept { return moduleID_; }
    std::string tableName() const;
    std::string primaryKey() const;
    std::string dllVersion() const;
    // A module parameter through the engine ("" when the module does not have it).
    std::string parameter(const std::string& key) const;

    // The selection of the list (ids separated by commas).
    void setSelection(const std::string& ids);
    // Runs a host command on the selection through clsMain.ExecuteFunction; a failure of the
    // call comes back as the result instead of an exception.
    rt::CallResult execute(const std::string& command);
    // Whether the selection may be deleted (clsMain.AllowDeleteRecords).
    bool allowDelete(const std::string& ids);
    // The follow-up once the list has deleted these records (clsMain.CascadeDelete).
    void finishDeletion(const std::string& ids);

private:
    std::shared_ptr<engine::Engine> engine_;
    std::int32_t moduleID_;
    rt::Variant main_;
};

}  // namespace suite
