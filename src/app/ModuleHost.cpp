/*
 * Opens the engine on a suite database and drives one documents module through a clsMain object
 * called by member name. openSuiteEngine installs the upgrader before handing the engine out,
 * because building a ModuleHost ends in a version request that the upgrader answers. That upgrade
 * creates a clsMain of its own to read the setup catalogue. The selection lives in the host's
 * clsMain, so it carries over from one call to the next.
 */
#include "app/ModuleHost.h"

#include "platform/db/CatalogueApplier.h"
#include "platform/db/Migrations.h"
#include "platform/db/SchemaConnection.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Session.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace suite {

namespace {

constexpr const char* kDocumentLibrary = "Document";

// Null and Empty both become "", so neither reaches CStr.
std::string text(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }

}  // namespace

std::shared_ptr<engine::Engine> openSuiteEngine(const SuiteDatabase& database, const DatabaseNotice& notice) {
    auto db = openDatabase(database, notice);
    engine::Session session = engine::sessionForLogin(*db, kSuiteUserID);
    // Set before create, which takes the finished session.
    session.ProductID = kSuiteProductID;
    auto eng = engine::Engine::create(db, session);
    installDatabaseUpgrader(*eng);
    return eng;
}

void installDatabaseUpgrader(engine::Engine& engine) {
    engine.setDatabaseUpgrader([](engine::Engine& e, const engine::DllVersionRequest& request) {
        platform::db::UpgradeSteps steps;
        // Borrows e and request by reference, so this step must not be kept beyond the callback.
        // The sqlite3 handle is ignored: the catalogue is applied through e.db().
        steps.applySetup = [&e, &request](sqlite3*, std::int32_t moduleID) {
            // The library hands out its catalogue itself, as it does to any host.
            const rt::Variant library(rt::CreateObject(request.DllName + ".clsMain"));
            platform::db::ApplyCatalogue(
                e.db(),
                [&library](int i) {
                    // The index is passed as a 16-bit integer, so it must stay within 32767.
                    return text(rt::callMethod(library, "AffectDB", {rt::Variant(static_cast<std::int16_t>(i))}));
                },
                request.ProductID, moduleID);
        };
        // The upgrade runs on the data layer's own connection (a file's or a server's), so the
        // catalogue the library hands out is applied inside the upgrade's transaction.
        const auto schema = platform::db::schemaConnectionOf(e.db());
        platform::db::ArrangeDBNewDLLVersion(*schema, request.ProductID, request.DllName, request.DLLVersion,
                                             request.ModuleID, steps);
    });
}

std::vector<std::int32_t> documentModules(engine::DataLayer& db) {
    engine::RecordsetRef rs =
        db.GetRecordset("SELECT ModuleID FROM engModule WHERE DLL = ? AND DeletedOn Is Null ORDER BY ModuleID",
                        {rt::Variant(kDocumentLibrary)});
    if (!rs->isOpen()) {
        // Copied out first, since the recordset is disposed before the raise.
        const std::string failure = rs->failure();
        db.Dispose(rs);
        rt::raise(engine::DatabaseError, failure);
    }
    std::vector<std::int32_t> ids;
    for (; !rs->eof(); rs->MoveNext()) ids.push_back(rt::CLng(rs->value(0)));
    db.Dispose(rs);
    return ids;
}

ModuleHost::ModuleHost(std::shared_ptr<engine::Engine> eng, std::int32_t moduleID)
    : engine_(std::move(eng)), moduleID_(moduleID) {
    if (!engine_) rt::raise(rt::err::ObjectVariableNotSet);
    // A deleted module is filtered out here, so it gets the same "No existe" error as an unknown
    // ID.
    const rt::Variant dll = engine_->db().ExecuteScalar(
        "SELECT DLL FROM engModule WHERE ModuleID = ? AND DeletedOn Is Null", {rt::Variant(moduleID)});
    if (dll.isNull()) rt::raise(rt::err::InvalidProcedureCall, "No existe el módulo " + std::to_string(moduleID) + ".");
    if (text(dll) != kDocumentLibrary)
        rt::raise(rt::err::InvalidProcedureCall,
                  "El módulo " + std::to_string(moduleID) + " no es un módulo de documentos.");

    main_ = rt::Variant(rt::CreateObject(std::string(kDocumentLibrary) + ".clsMain"));
    rt::setProperty(main_, "BaltrumLib", rt::Variant(rt::ObjectRef(engine_)));
    rt::letProperty(main_, "ModuleID", rt::Variant(moduleID));
    // Comes last because dllVersion() is read from main_, which must already exist.
    engine_->ArrangeDBNewDLLVersion(engine_->ProductID(), kDocumentLibrary, dllVersion(), moduleID);
}

std::string ModuleHost::tableName() const { return text(rt::getProperty(main_, "TableName")); }
std::string ModuleHost::primaryKey() const { return text(rt::getProperty(main_, "PrimaryKey")); }
std::string ModuleHost::dllVersion() const { return text(rt::getProperty(main_, "DLLVersion")); }
std::string ModuleHost::parameter(const std::string& key) const { return engine_->GetModuleParameter(moduleID_, key); }

void ModuleHost::setSelection(const std::string& ids) { rt::letProperty(main_, "AllIDs", rt::Variant(ids)); }

// Uses whatever AllIDs was last set, including a selection left by allowDelete.
rt::CallResult ModuleHost::execute(const std::string& command) {
    rt::Args args{rt::Variant(command)};
    return rt::tryInvoke(main_, "ExecuteFunction", rt::CallKind::Method, args);
}

// Replaces the current selection and does not restore it afterwards.
bool ModuleHost::allowDelete(const std::string& ids) {
    setSelection(ids);
    return rt::CBool(rt::callMethod(main_, "AllowDeleteRecords"));
}

// Passes the ids as an argument and leaves AllIDs as it was set.
void ModuleHost::finishDeletion(const std::string& ids) { rt::callMethod(main_, "CascadeDelete", {rt::Variant(ids)}); }

}  // namespace suite
