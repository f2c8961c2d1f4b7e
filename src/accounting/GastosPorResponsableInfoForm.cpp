/*
 * Supplies the responsible-person dialog with its lists and creates what the user adds to them.
 * The lists are plain queries, mostly limited to the current company, and the two create methods
 * each wrap their inserts in one transaction and return the new key. account links a person to the
 * creditor or debtor account that documents are charged to, and referencias uses it to find that
 * person's settlements. No state is kept between calls.
 */
#include "accounting/GastosPorResponsableInfoForm.h"

#include "accounting/ResponsiblePartyFinder.h"
#include "model/EngineAccess.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace accounting {

namespace {

constexpr std::int32_t kInfoCreditorPeriod = 1;

// The query must give the key in its first column and the text in its second; a null text becomes
// an empty string.
std::vector<InfoEntry> infoEntries(const std::string& sql, const engine::Params& params) {
    engine::DataLayer& db = model::dataLayer();
    engine::RecordsetRef rs = db.GetRecordset(sql, params);
    std::vector<InfoEntry> out;
    for (; !rs->eof(); rs->MoveNext()) {
        const rt::Variant text = rs->value(1);
        out.push_back({rt::CLng(rs->value(0)), text.isNull() ? std::string() : rt::CStr(text)});
    }
    db.Dispose(rs);
    return out;
}

std::int32_t infoCompany() { return model::currentEngine().OwnedBusinessEntityID(); }

}  // namespace

// A person with both a creditor and a debtor account would come up twice in the view; the grouping
// folds those rows into one entry.
std::vector<InfoEntry> GastosPorResponsableInfoForm::responsables() {
    return infoEntries(
        "SELECT FinancialBusinessEntityID, FinancialBusinessEntityName FROM vwQTVFinanceAcreedorDeudorList WHERE "
        "FinancialBusinessEntityID>0 AND OwnedBusinessEntityID=? GROUP BY OwnedBusinessEntityID, "
        "FinancialBusinessEntityID, FinancialBusinessEntityName ORDER BY FinancialBusinessEntityName",
        {rt::Variant(infoCompany())});
}

std::vector<InfoEntry> GastosPorResponsableInfoForm::costCenters() {
    return infoEntries("SELECT ID, Value FROM vwcboCostCenter WHERE DeletedOn is null ORDER BY cboOrder", {});
}

// Resolves the person to the debtor account first, because settlements are stored by account and
// not by person. ExpenseSettlementGeneration looks its header up by the same title, so choosing a
// listed reference for the same account adds to the existing settlement instead of starting
// another.
std::vector<std::string> GastosPorResponsableInfoForm::referencias(std::int32_t personID) {
    const std::int32_t debtor = account(personID, kDebtorType);
    engine::DataLayer& db = model::dataLayer();
    engine::RecordsetRef rs = db.GetRecordset("SELECT Distinct Title FROM docDocument WHERE DocumentTypeID=" +
                                                  engine::idText(engine::documentType::kExpenseSettlement) +
                                                  " AND DeletedOn is Null AND FinancialEntityID=? "
                                                  "AND OwnedBusinessEntityID=? ORDER BY Title",
                                              {rt::Variant(debtor), rt::Variant(infoCompany())});
    std::vector<std::string> out;
    for (; !rs->eof(); rs->MoveNext()) {
        const rt::Variant title = rs->value(0);
        // Settlements without a title are left out, as there is no reference to offer.
        if (!title.isNull()) out.push_back(rt::CStr(title));
    }
    db.Dispose(rs);
    return out;
}

// The steps depend on each other: the party needs the contact's id, and both accounts need the
// party's. A failure in one of them keeps the whole chain from being committed.
std::int32_t GastosPorResponsableInfoForm::createPerson(const std::string& name) {
    engine::Transaction transaction(model::dataLayer());
    const std::int32_t contactID = ResponsiblePartyFinder::contact(name);
    const std::int32_t person = ResponsiblePartyFinder::party(name, contactID);
    // Both accounts are created together because a settlement may be charged to either, depending
    // on the recipient kind set for its document type.
    ResponsiblePartyFinder::financialEntity(person, kCreditorType, name, contactID, kInfoCreditorPeriod);
    ResponsiblePartyFinder::financialEntity(person, kDebtorType, name, contactID, kInfoCreditorPeriod);
    transaction.commit();
    return person;
}

std::int32_t GastosPorResponsableInfoForm::createCostCenter(const std::string& name) {
    engine::DataLayer& db = model::dataLayer();
    engine::Transaction transaction(db);
    db.ExecuteNonQuery(
        "INSERT INTO orgCostCenter (OwnedBusinessEntityID, CostCenterName, CreatedOn, CreatedBy) VALUES (?, ?, ?, ?)",
        {rt::Variant(infoCompany()), rt::Variant(name), rt::Variant(rt::isoDateTime(rt::Now())),
         rt::Variant(model::engineUserID())});
    // Read before anything else is inserted on this connection, as it reports the latest insert
    // only.
    const auto id = static_cast<std::int32_t>(db.lastInsertId());
    transaction.commit();
    return id;
}

// FinancialBusinessEntityID is the person and BusinessEntityID the company that owns the account;
// swapping them would look for the wrong party. With several live accounts the lowest id is taken,
// so repeated calls agree.
std::int32_t GastosPorResponsableInfoForm::account(std::int32_t personID, std::int32_t type) {
    return engine::toId(model::dataLayer().ExecuteScalar(
        "SELECT FinancialEntityID FROM orgFinancialEntity WHERE DeletedOn is Null AND FinancialEntityTypeID=? AND "
        "FinancialBusinessEntityID=? AND BusinessEntityID=? ORDER BY FinancialEntityID",
        {rt::Variant(type), rt::Variant(personID), rt::Variant(infoCompany())}));
}

}  // namespace accounting
