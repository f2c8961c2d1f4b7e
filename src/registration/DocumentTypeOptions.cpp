/*
 * Supplies the document-type dialog with its lists and look-ups straight from the database. Both
 * lists go through one reader that turns a query into text and id pairs, so a query needs only to
 * name its columns Value and ID. Nothing is cached: each call reads again, and a list fetched
 * before a cost centre is created does not contain it.
 */
#include "registration/DocumentTypeOptions.h"

#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "registration/SatRegisterRows.h"
#include "runtime/Text.h"

namespace registration {

namespace {

// The SQL must give columns called Value and ID; further columns are ignored. Entries keep the
// order of the query, which is what makes its ORDER BY the order of the dialog.
std::vector<OptionEntry> entriesOf(const char* sql) {
    engine::DataLayer& db = model::dataLayer();
    engine::RecordsetRef rs = db.GetRecordset(sql);
    // Checked before the loop, since eof() and value() need an open recordset.
    engine::requireOpen(db, rs);
    std::vector<OptionEntry> entries;
    for (; !rs->eof(); rs->MoveNext())
        entries.push_back({engine::textOf(rs->value("Value")), engine::toId(rs->value("ID"))});
    db.Dispose(rs);
    return entries;
}

}  // namespace

std::vector<OptionEntry> DocumentTypeOptions::receivingModules() {
    // Sorting uses the value of the XMLRecibido parameter itself, so that setting both admits a
    // module and places it in the list; cboOrder is selected but plays no part.
    return entriesOf(
        "SELECT engModule.ModuleID AS ID, vwQTVDocumentMainParameters.DocumentTypeID, engModule.ModuleName AS [Value], "
        "vwQTVDocumentMainParameters.DocumentTypeID AS cboOrder, vwQTVDocumentMainParameters.DocRecipient AS "
        "DocRecipientID"
        " FROM (engModuleParameter INNER JOIN engModule ON engModuleParameter.ModuleID = engModule.ModuleID) INNER "
        "JOIN "
        "vwQTVDocumentMainParameters ON engModule.ModuleID = vwQTVDocumentMainParameters.ModuleID"
        " Where engModuleParameter.ParameterKey = 'XMLRecibido' And engModuleParameter.Value <> '0'"
        " ORDER BY engModuleParameter.Value, engModule.ModuleName;");
}

std::vector<OptionEntry> DocumentTypeOptions::costCenters() {
    return entriesOf("SELECT ID, Value FROM vwcboCostCenter WHERE DeletedOn is null ORDER BY cboOrder");
}

void DocumentTypeOptions::typeOfModule(std::int32_t ModuleID, std::int16_t& DocumentTypeID,
                                       std::int16_t& DocRecipientID) {
    engine::Engine& eng = model::currentEngine();
    const engine::Params module{rt::Variant(ModuleID)};
    DocumentTypeID = static_cast<std::int16_t>(
        engine::toId(eng.Dlookupvalue("DocumentTypeID", "vwQTVModuleDocumentTypeName", "ModuleID=?", module)));
    DocRecipientID = static_cast<std::int16_t>(
        engine::toId(eng.Dlookupvalue("DocRecipient", "vwQTVModuleDocumentTypeName", "ModuleID=?", module)));
}

// Both sides are upper-cased and then compared whole. With the entries 'Ventas' and 'VENTAS', the
// text 'ventas' gives index 0, and 'vent' gives -1. The result is a position in the list, not an
// id.
int DocumentTypeOptions::findByName(const std::vector<OptionEntry>& entries, const std::string& text) {
    const std::string wanted = rt::UCase(text);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (rt::UCase(entries[i].text) == wanted) return static_cast<int>(i);
    return -1;
}

std::int32_t DocumentTypeOptions::createCostCenter(const std::string& name) {
    engine::Engine& eng = model::currentEngine();
    // The name is stored without a check for an existing one; a caller that wants no duplicate
    // looks it up with findByName first.
    return insertSatRow(eng.db(), "orgCostCenter",
                        {{"OwnedBusinessEntityID", rt::Variant(eng.OwnedBusinessEntityID())},
                         {"CostCenterName", rt::Variant(name)},
                         {"CreatedOn", storedNow()},
                         {"CreatedBy", rt::Variant(eng.UserID())}});
}

}  // namespace registration
