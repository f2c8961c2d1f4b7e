#include "app/ModuleHost.h"

#include <set>

#include "platform/db/CatalogueApplier.h"
#include "platform/db/Migrations.h"
#include "platform/db/PgSchemaConnection.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Session.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace suite {

namespace {

constexpr const char* kDocumentLibrary = "Document";

std::string text(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }

// Whether a server database already holds the library's version for the module and every
// migration of the program: the upgrade has nothing to do. Asked through the data layer, so that
// a clerk, who may not create anything in the schema, opens the module without the schema code.
bool serverUpToDate(engine::DataLayer& db, const engine::DllVersionRequest& request) {
    rt::Variant recorded;
    std::set<int> versions;
    try {
        recorded = db.ExecuteScalar(
            "SELECT Version FROM engDLLVersion WHERE ProductID = ? AND DLL = ? AND ModuleID = ?",
            {rt::Variant(request.ProductID), rt::Variant(request.DllName), rt::Variant(request.ModuleID)});
        if (text(recorded) != request.DLLVersion) return false;
        engine::RecordsetRef rs = db.GetRecordset("SELECT Version FROM engSchemaVersion");
        engine::requireOpen(db, rs);
        for (; !rs->eof(); rs->MoveNext()) versions.insert(rt::CLng(rs->value(0)));
        db.Dispose(rs);
    } catch (const rt::Error&) {
        return false;  // the upgrade says what is wrong
    }
    for (const platform::db::Migration& m : platform::db::builtinMigrations())
        if (!versions.contains(m.version)) return false;
    return true;
}

}  // namespace

std::shared_ptr<engine::Engine> openSuiteEngine(const SuiteDatabase& database) {
    auto db = openDatabase(database);
    engine::Session session = engine::sessionForLogin(*db, kSuiteUserID);
    session.ProductID = kSuiteProductID;
    auto eng = engine::Engine::create(db, session);
    installDatabaseUpgrader(*eng);
    return eng;
}

void installDatabaseUpgrader(engine::Engine& engine) {
    engine.setDatabaseUpgrader([](engine::Engine& e, const engine::DllVersionRequest& request) {
        platform::db::UpgradeSteps steps;
        steps.applySetup = [&e, &request](sqlite3*, std::int32_t moduleID) {
            // The library hands out its catalogue itself, as it does to any host.
            const rt::Variant library(rt::CreateObject(request.DllName + ".clsMain"));
            platform::db::ApplyCatalogue(
                e.db(),
                [&library](int i) {
                    return text(rt::callMethod(library, "AffectDB", {rt::Variant(static_cast<std::int16_t>(i))}));
                },
                request.ProductID, moduleID);
        };
        // On a server the upgrade runs on the data layer's own connection, so the catalogue the
        // library hands out is applied inside the upgrade's transaction there too.
        if (engine::PgConnection* server = e.db().server()) {
            if (serverUpToDate(e.db(), request)) return;
            platform::db::PgSchemaConnection schema(*server);
            platform::db::ArrangeDBNewDLLVersion(schema, request.ProductID, request.DllName, request.DLLVersion,
                                                 request.ModuleID, steps);
            return;
        }
        platform::db::ArrangeDBNewDLLVersion(e.db().nativeHandle(), request.ProductID, request.DllName,
                                             request.DLLVersion, request.ModuleID, steps);
    });
}

std::vector<std::int32_t> documentModules(engine::DataLayer& db) {
    engine::RecordsetRef rs =
        db.GetRecordset("SELECT ModuleID FROM engModule WHERE DLL = ? AND DeletedOn Is Null ORDER BY ModuleID",
                        {rt::Variant(kDocumentLibrary)});
    if (!rs->isOpen()) {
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
    const rt::Variant dll = engine_->db().ExecuteScalar(
        "SELECT DLL FROM engModule WHERE ModuleID = ? AND DeletedOn Is Null", {rt::Variant(moduleID)});
    if (dll.isNull()) rt::raise(rt::err::InvalidProcedureCall, "No existe el módulo " + std::to_string(moduleID) + ".");
    if (text(dll) != kDocumentLibrary)
        rt::raise(rt::err::InvalidProcedureCall,
                  "El módulo " + std::to_string(moduleID) + " no es un módulo de documentos.");

    main_ = rt::Variant(rt::CreateObject(std::string(kDocumentLibrary) + ".clsMain"));
    rt::setProperty(main_, "BaltrumLib", rt::Variant(rt::ObjectRef(engine_)));
    rt::letProperty(main_, "ModuleID", rt::Variant(moduleID));
    engine_->ArrangeDBNewDLLVersion(engine_->ProductID(), kDocumentLibrary, dllVersion(), moduleID);
}

std::string ModuleHost::tableName() const { return text(rt::getProperty(main_, "TableName")); }
std::string ModuleHost::primaryKey() const { return text(rt::getProperty(main_, "PrimaryKey")); }
std::string ModuleHost::dllVersion() const { return text(rt::getProperty(main_, "DLLVersion")); }
std::string ModuleHost::parameter(const std::string& key) const { return engine_->GetModuleParameter(moduleID_, key); }

void ModuleHost::setSelection(const std::string& ids) { rt::letProperty(main_, "AllIDs", rt::Variant(ids)); }

rt::CallResult ModuleHost::execute(const std::string& command) {
    rt::Args args{rt::Variant(command)};
    return rt::tryInvoke(main_, "ExecuteFunction", rt::CallKind::Method, args);
}

bool ModuleHost::allowDelete(const std::string& ids) {
    setSelection(ids);
    return rt::CBool(rt::callMethod(main_, "AllowDeleteRecords"));
}

void ModuleHost::finishDeletion(const std::string& ids) { rt::callMethod(main_, "CascadeDelete", {rt::Variant(ids)}); }

}  // namespace suite
