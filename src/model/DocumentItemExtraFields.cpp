/*
 * Keeps one shared list of extra column definitions per module in a map that lives as long as the
 * program. Loading refills a module's list in place from its table rows, so whoever already holds
 * the list sees the new definitions. Resetting drops the map's hold on the lists, and the next
 * request for a module starts an empty one.
 */
#include "model/DocumentItemExtraFields.h"

#include <map>

#include "model/EngineAccess.h"
#include "model/clsExtraFields.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace model {

namespace {

std::map<std::int32_t, std::shared_ptr<clsExtraFields>>& lists() {
    static std::map<std::int32_t, std::shared_ptr<clsExtraFields>> m;
    return m;
}

}  // namespace

// The lookup inserts a null slot for a new module, which is filled at once, so callers never get
// null.
std::shared_ptr<clsExtraFields> DocumentItemExtraFields::forModule(std::int32_t moduleID) {
    auto& slot = lists()[moduleID];
    if (!slot) slot = std::make_shared<clsExtraFields>();
    return slot;
}

std::shared_ptr<clsExtraFields> DocumentItemExtraFields::load(std::int32_t moduleID, const RowVisitor& each) {
    auto list = forModule(moduleID);
    // Cleared before the query runs, so a failed read leaves the module with no definitions
    // instead of old ones.
    list->Clear();
    engine::DataLayer& db = dataLayer();
    auto rs = db.GetRecordset("SELECT * FROM engDocumentExtraField WHERE ModuleID=?", {rt::Variant(moduleID)});
    // Disposes the recordset on every way out, including a raise from `Add` or `each`. Declared
    // after `rs`, which it refers to, so it is destroyed first.
    struct Release {
        engine::DataLayer& db;
        const engine::RecordsetRef& rs;
        ~Release() { db.Dispose(rs); }
    } release{db, rs};
    if (!rs || !rs->isOpen())
        rt::raise(rt::err::ApplicationDefined, rs && !rs->failure().empty()
                                                   ? rs->failure()
                                                   : "No se pudieron leer las columnas extra de las partidas.");
    while (!rs->eof()) {
        std::string name = rs->value("FieldName").toString();
        bool factor = name.find('*') != std::string::npos;
        if (factor) name = rt::Replace(name, "*", "");
        auto definition = list->Add(name);
        // Set before `each` runs, so the visitor sees the finished flag: a FieldName of "Largo*"
        // arrives as "Largo" with MutiplyCoef true.
        definition->MutiplyCoef = factor;
        if (each) each(*rs, *definition);
        rs->MoveNext();
    }
    return list;
}

// A list still held elsewhere survives this, but a later forModule returns a different one.
void DocumentItemExtraFields::reset() { lists().clear(); }

}  // namespace model
