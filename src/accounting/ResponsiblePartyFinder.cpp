/*
 * Resolves a typed name to database ids in three steps that build on each other: the contact, then
 * the party that refers to it, then the company's account with that party. Each step returns the
 * lowest matching id when there is one and otherwise inserts a row and returns the new id. No step
 * opens a transaction, so a caller that needs all of them or none must provide it.
 */
#include "accounting/ResponsiblePartyFinder.h"

#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/NameSplit.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Text.h"

namespace accounting {

namespace {

constexpr std::int32_t kFinderCountry = 412;
constexpr std::int32_t kFinderLanguage = 3;
constexpr std::int32_t kFinderCurrency = 3;

rt::Variant finderNow() { return rt::Variant(rt::isoDateTime(rt::Now())); }

rt::Variant finderPart(const char* part, const std::string& name) {
    // A part the name does not have is stored as Null and not as empty text.
    const std::string value = engine::GetContactPartName(part, name);
    return value.empty() ? rt::Variant::null() : rt::Variant(value);
}

// Callers use 0 for "no contact"; the column gets Null, so no row refers to a contact 0.
rt::Variant finderId(std::int32_t id) { return id > 0 ? rt::Variant(id) : rt::Variant::null(); }

}  // namespace

int ResponsiblePartyFinder::matchingEntry(const std::vector<std::string>& texts, const std::string& text) {
    // Both sides are upper-cased, so "Ana Ruiz" finds "ANA RUIZ", while "Ana Ruiz " with a
    // trailing space does not.
    const std::string wanted = rt::UCase(text);
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (rt::UCase(texts[i]) == wanted) return static_cast<int>(i);
    return -1;
}

std::int32_t ResponsiblePartyFinder::contact(const std::string& name) {
    engine::DataLayer& db = model::dataLayer();
    // Searches the list view by the whole display name, although a new contact is stored in
    // separate name parts.
    const std::int32_t found = engine::toId(db.ExecuteScalar(
        "SELECT ContactID FROM vwQTVContactList WHERE ContactName=? ORDER BY ContactID", {rt::Variant(name)}));
    if (found > 0) return found;
    db.ExecuteNonQuery(
        "INSERT INTO orgContact (CreatedOn, CreatedBy, GenderID, FirstName, LastNameFather, LastNameMother, "
        "CountryCityzenshipID, NationalityID, LanguageID) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?)",
        {finderNow(), rt::Variant(model::engineUserID()), finderPart("FirstName", name),
         finderPart("LastNameFather", name), finderPart("LastNameMother", name), rt::Variant(kFinderCountry),
         rt::Variant(kFinderCountry), rt::Variant(kFinderLanguage)});
    return static_cast<std::int32_t>(db.lastInsertId());
}

std::int32_t ResponsiblePartyFinder::party(const std::string& name, std::int32_t contactID) {
    engine::DataLayer& db = model::dataLayer();
    // contactID plays no part in the search: a party found by name keeps the contact it has, even
    // if another one was passed.
    const std::int32_t found = engine::toId(db.ExecuteScalar(
        "SELECT BusinessEntityID FROM orgBusinessEntity WHERE DeletedOn is Null AND OfficialName=? ORDER BY "
        "BusinessEntityID",
        {rt::Variant(name)}));
    if (found > 0) return found;
    db.ExecuteNonQuery(
        "INSERT INTO orgBusinessEntity (CreatedOn, CreatedBy, OfficialName, BusinessEntityTypeID, ContactID, "
        "CategoryTypeID, CountryID, LanguageID) VALUES (?, ?, ?, 2, ?, 1, ?, ?)",
        {finderNow(), rt::Variant(model::engineUserID()), rt::Variant(name), finderId(contactID),
         rt::Variant(kFinderCountry), rt::Variant(kFinderLanguage)});
    return static_cast<std::int32_t>(db.lastInsertId());
}

std::int32_t ResponsiblePartyFinder::financialEntity(std::int32_t partyID, std::int32_t type, const std::string& name,
                                                     std::int32_t contactID, std::int32_t periodType) {
    engine::DataLayer& db = model::dataLayer();
    const std::int32_t company = model::currentEngine().OwnedBusinessEntityID();
    // The two party columns are easy to swap: BusinessEntityID is the company that owns the
    // account, FinancialBusinessEntityID the party behind it. The type is bound twice because it
    // is used twice: 0 makes the first test true and switches the filter off, while 5 accepts only
    // accounts of type 5.
    const std::int32_t found = engine::toId(db.ExecuteScalar(
        "SELECT FinancialEntityID FROM orgFinancialEntity WHERE DeletedOn is Null AND (?=0 OR FinancialEntityTypeID=?) "
        "AND FinancialBusinessEntityID=? AND BusinessEntityID=? ORDER BY FinancialEntityID",
        {rt::Variant(type), rt::Variant(type), rt::Variant(partyID), rt::Variant(company)}));
    if (found > 0) return found;
    // The name, contact and period type are used only here; an existing account is returned
    // without comparing them.
    db.ExecuteNonQuery(
        "INSERT INTO orgFinancialEntity (CreatedOn, CreatedBy, BusinessEntityID, FinancialBusinessEntityID, ContactID, "
        "FinancialEntityName, FinancialEntityTypeID, AcreedorPeriodTypeID, CurrencyID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
        "?)",
        {finderNow(), rt::Variant(model::engineUserID()), rt::Variant(company), rt::Variant(partyID),
         finderId(contactID), rt::Variant(name), rt::Variant(type), rt::Variant(periodType),
         rt::Variant(kFinderCurrency)});
    // Must directly follow the insert, since it reports the latest one on the connection.
    return static_cast<std::int32_t>(db.lastInsertId());
}

}  // namespace accounting
