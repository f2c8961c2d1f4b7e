/*
 * Supplies a dialog's two lists, creates a new intermediary and works out the reference text to
 * return. The lists are limited to the engine's current company, which is asked for at each call.
 * The entries from referencias carry an id suffix for display, and referencia later uses the
 * entry's key to get back to the plain title.
 */
#include "accounting/DispersionNominaForm.h"

#include "accounting/ResponsiblePartyFinder.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace accounting {

namespace {

constexpr std::int32_t kDispersionCreditorPeriod = 2;

std::int32_t dispersionCompany() { return model::currentEngine().OwnedBusinessEntityID(); }

}  // namespace

std::vector<InfoEntry> DispersionNominaForm::acreedores() {
    engine::DataLayer& db = model::dataLayer();
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT FinancialEntityID, FinancialEntityName FROM vwQTVFinanceAcreedorList WHERE OwnedBusinessEntityID=? "
        "ORDER BY FinancialEntityName",
        {rt::Variant(dispersionCompany())});
    std::vector<InfoEntry> out;
    for (; !rs->eof(); rs->MoveNext()) out.push_back({rt::CLng(rs->value(0)), engine::textOf(rs->value(1))});
    db.Dispose(rs);
    return out;
}

std::vector<InfoEntry> DispersionNominaForm::referencias(std::int32_t FinancialEntityID) {
    std::vector<InfoEntry> out;
    if (FinancialEntityID <= 0) return out;
    engine::DataLayer& db = model::dataLayer();
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT Distinct DocumentID, Title FROM docDocument WHERE Title is not Null AND DeletedOn is Null AND "
        "FinancialEntityID=? AND DocumentTypeID=? AND OwnedBusinessEntityID=? ORDER BY Title",
        {rt::Variant(FinancialEntityID), rt::Variant(kDispersionType), rt::Variant(dispersionCompany())});
    for (; !rs->eof(); rs->MoveNext()) {
        const std::int32_t id = rt::CLng(rs->value(0));
        // The suffix keeps equal titles apart: two documents titled "Nómina" appear as "Nómina
        // (ID7)" and "Nómina (ID9)".
        out.push_back({id, engine::textOf(rs->value(1)) + " (ID" + std::to_string(id) + ")"});
    }
    db.Dispose(rs);
    return out;
}

std::int32_t DispersionNominaForm::createIntermediary(const std::string& name) {
    engine::Transaction transaction(model::dataLayer());
    // The party comes first because the account is attached to its id; the shared transaction
    // means a failure on the account does not leave a new party behind.
    const std::int32_t party = ResponsiblePartyFinder::party(name, 0);
    const std::int32_t account =
        ResponsiblePartyFinder::financialEntity(party, kCreditorType, name, 0, kDispersionCreditorPeriod);
    transaction.commit();
    return account;
}

std::string DispersionNominaForm::referencia(const std::vector<InfoEntry>& entries, int chosen, const std::string& text,
                                             int& matched) {
    // Set first, so both early returns report that no entry matched.
    matched = -1;
    if (chosen < 0) return text;
    std::vector<std::string> texts;
    texts.reserve(entries.size());
    for (const InfoEntry& e : entries) texts.push_back(e.text);
    // The texts keep the order of the entries, so the index found here is valid for both.
    matched = ResponsiblePartyFinder::matchingEntry(texts, text);
    if (matched < 0) return text;
    // Read by key because the entry's text includes the suffix: "quincena 3 (id7)" typed for
    // "Quincena 3 (ID7)" gives "Quincena 3".
    return engine::textOf(
        model::dataLayer().DLookup("Title", "docDocument", "DocumentID=?", {rt::Variant(entries[matched].key)}));
}

}  // namespace accounting
