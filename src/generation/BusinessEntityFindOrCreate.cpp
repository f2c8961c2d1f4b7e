/*
 * Lists, loads, checks and saves business entities, each of which is either a company or a person
 * whose names live in a separate contact row. LoadBusinessEntity gathers party, names, RFC and
 * address from several tables and views into one BusinessEntityFields; SaveBusinessEntity spreads
 * the same fields back. Check tests the fields without touching the database and is not called by
 * the save, so a caller has to run it first. The save updates the rows it finds, inserts those
 * missing and commits everything as one transaction.
 */
#include "generation/BusinessEntityFindOrCreate.h"

#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Text.h"

namespace generation {

namespace {

using rt::Variant;

// Used for the country of the party and of the address, and for a person's citizenship and
// nationality too.
constexpr std::int32_t kFindOrCreateMexico = 412;
constexpr std::int32_t kFindOrCreateSpanish = 3;
constexpr std::int32_t kFindOrCreatePesos = 3;

// Text of spaces alone is stored as null, but other text goes in untrimmed, so a number typed with
// a leading space keeps that space.
Variant findOrCreateTextOrNull(const std::string& s) { return rt::Trim(s).empty() ? Variant::null() : Variant(s); }

std::string findOrCreateText(engine::Recordset& rs, const char* column) { return engine::textOf(rs.value(column)); }

}  // namespace

std::vector<std::string> BusinessEntityFindOrCreate::States() {
    engine::DataLayer& db = model::dataLayer();
    std::vector<std::string> states;
    const auto rs =
        db.GetRecordset("SELECT Distinct State FROM engRefCountryAddress WHERE State is Not Null ORDER BY State");
    for (; !rs->eof(); rs->MoveNext()) states.push_back(engine::textOf(rs->value("State")));
    db.Dispose(rs);
    return states;
}

// Finds the filter anywhere in the name: 50%_a becomes %50\%\_a%, and an empty filter becomes %%,
// which matches every name. The backslash must stay the ESCAPE character in
// LoadBusinessEntityList.
std::string BusinessEntityFindOrCreate::FilterPattern(std::string_view filter) {
    // Every character that is a wildcard of the LIKE the data layer speaks stands for itself.
    std::string pattern = "%";
    for (const char c : filter) {
        if (c == '\\' || c == '%' || c == '_' || c == '[' || c == '*' || c == '?' || c == '#') pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    return pattern;
}

// Deleted entities and those without an official name are left out. The query sets no order, so
// the entries come as the database returns them.
std::vector<BusinessEntityListEntry> BusinessEntityFindOrCreate::LoadBusinessEntityList(std::string_view filter) {
    engine::DataLayer& db = model::dataLayer();
    std::vector<BusinessEntityListEntry> entries;
    const auto rs = db.GetRecordset(
        "SELECT BusinessEntityID, OfficialName FROM orgBusinessEntity WHERE DeletedOn is Null AND OfficialName is Not "
        "Null AND OfficialName like ? ESCAPE '\\'",
        {Variant(FilterPattern(filter))});
    for (; !rs->eof(); rs->MoveNext())
        entries.push_back({engine::toId(rs->value("BusinessEntityID")), findOrCreateText(*rs, "OfficialName")});
    db.Dispose(rs);
    return entries;
}

// The person argument is only a starting value: once the entity is found, its stored type decides.
// An id below 1 returns blank fields with just that flag set, which suits a new entry.
BusinessEntityFields BusinessEntityFindOrCreate::LoadBusinessEntity(std::int32_t businessEntityID, bool person) {
    BusinessEntityFields f;
    f.Person = person;
    if (businessEntityID < 1) return f;
    engine::DataLayer& db = model::dataLayer();
    const Variant id(businessEntityID);
    const auto party = db.GetRecordset("SELECT * FROM orgBusinessEntity WHERE BusinessEntityID=?", {id});
    if (!party->eof()) {
        // Type 2 is a person, and the three names come from the contact row it points to; for
        // other types the official and commercial names come from the party itself. OfficialName
        // stays blank for a person.
        if (engine::toId(party->value("BusinessEntityTypeID")) == 2) {
            f.Person = true;
            const Variant contact(engine::toId(party->value("ContactID")));
            const auto names = db.GetRecordset("SELECT * FROM orgContact WHERE ContactID=?", {contact});
            if (!names->eof()) {
                f.FirstName = findOrCreateText(*names, "FirstName");
                f.LastNameFather = findOrCreateText(*names, "LastNameFather");
                f.LastNameMother = findOrCreateText(*names, "LastNameMother");
            }
            db.Dispose(names);
        } else {
            f.Person = false;
            f.OfficialName = findOrCreateText(*party, "OfficialName");
            f.CommercialName = findOrCreateText(*party, "CommercialName");
        }
    }
    db.Dispose(party);
    // RFC and address come from views and are read even when the party row was not found; address
    // fields with no row behind them stay blank.
    f.RFC =
        engine::textOf(db.DLookup("OfficialNumber", "vwQTVBusinessEntityOfficialNumber", "BusinessEntityID=?", {id}));
    const auto address = db.GetRecordset("SELECT * FROM vwQTVBusinessEntityMainInfoAddressList WHERE ID=?", {id});
    if (!address->eof()) {
        f.Street = findOrCreateText(*address, "Street");
        f.ExtNumber = findOrCreateText(*address, "ExtNumber");
        f.IntNumber = findOrCreateText(*address, "IntNumber");
        f.City = findOrCreateText(*address, "City");
        f.Municipality = findOrCreateText(*address, "Municipality");
        f.State = findOrCreateText(*address, "StateProvince");
        f.ZipCode = findOrCreateText(*address, "ZipCode");
        f.Comments = findOrCreateText(*address, "Comments");
    }
    db.Dispose(address);
    return f;
}

// Returns the first failing field only, in the order tested, so a caller can have them corrected
// one at a time. Text of spaces counts as blank. The mother's surname, commercial name, interior
// number and comments are optional and never refused.
std::optional<BusinessEntityRefusal> BusinessEntityFindOrCreate::Check(const BusinessEntityFields& f) {
    const auto empty = [](const std::string& s) { return rt::Trim(s).empty(); };
    using F = BusinessEntityField;
    if (f.Person && empty(f.FirstName))
        return BusinessEntityRefusal{"Tiene que llenar el nombre de contacto", F::FirstName};
    if (f.Person && empty(f.LastNameFather))
        return BusinessEntityRefusal{"Tiene que llenar el appellido paterno", F::LastNameFather};
    if (!f.Person && empty(f.OfficialName))
        return BusinessEntityRefusal{"Tiene que llenar la razón social", F::OfficialName};
    if (empty(f.RFC)) return BusinessEntityRefusal{"Tiene que llenar el RFC", F::RFC};
    if (empty(f.Street)) return BusinessEntityRefusal{"Tiene que llenar la calle", F::Street};
    if (empty(f.ExtNumber)) return BusinessEntityRefusal{"Tiene que llenar el número exterior", F::ExtNumber};
    if (empty(f.City)) return BusinessEntityRefusal{"Tiene que llenar la colonia", F::City};
    if (empty(f.Municipality))
        return BusinessEntityRefusal{"Tiene que llenar la delegación/municipio", F::Municipality};
    if (empty(f.State)) return BusinessEntityRefusal{"Tiene que llenar el estado", F::State};
    if (empty(f.ZipCode)) return BusinessEntityRefusal{"Tiene que llenar el código postal", F::ZipCode};
    return std::nullopt;
}

// Works in the order contact, party, RFC, address, address detail, roles, because later steps need
// the ids of earlier ones. Returns the entity's id, which is a new one when the id passed in has
// no row.
std::int32_t BusinessEntityFindOrCreate::SaveBusinessEntity(const BusinessEntityFields& f,
                                                            std::int32_t businessEntityID, bool isCustomer,
                                                            bool isSupplier) {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    // Taken once, so all rows stamped by one save carry the same creation time.
    const Variant now(rt::isoDateTime(rt::Now()));
    const Variant user(eng.UserID());
    const Variant owner(eng.OwnedBusinessEntityID());
    // Reads the key back from the table, so an id of 0 or one whose row is gone leads to an insert
    // instead of an update that would match nothing.
    const auto exists = [&db](const char* table, const char* key, std::int32_t id) {
        return id > 0 && engine::toId(db.DLookup(key, table, std::string(key) + "=?", {Variant(id)})) == id;
    };
    engine::Transaction unit(db);
    std::int32_t id = businessEntityID;

    std::int32_t contactID = 0;
    if (f.Person) {
        // The contact is found through the party, so for a new entity contactID stays 0 and a
        // contact is inserted.
        if (id > 0)
            contactID = engine::toId(db.DLookup("ContactID", "orgBusinessEntity", "BusinessEntityID=?", {Variant(id)}));
        const Variant mother = f.LastNameMother.empty() ? Variant::null() : Variant(f.LastNameMother);
        if (exists("orgContact", "ContactID", contactID)) {
            db.ExecuteNonQuery(
                "UPDATE orgContact SET GenderID=1, FirstName=?, LastNameFather=?, LastNameMother=?, "
                "CountryCityzenshipID=?, LanguageID=?, NationalityID=? WHERE ContactID=?",
                {Variant(f.FirstName), Variant(f.LastNameFather), mother, Variant(kFindOrCreateMexico),
                 Variant(kFindOrCreateSpanish), Variant(kFindOrCreateMexico), Variant(contactID)});
        } else {
            db.ExecuteNonQuery(
                "INSERT INTO orgContact (GenderID, FirstName, LastNameFather, LastNameMother, CountryCityzenshipID, "
                "LanguageID, NationalityID, CreatedOn, CreatedBy) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)",
                {Variant(f.FirstName), Variant(f.LastNameFather), mother, Variant(kFindOrCreateMexico),
                 Variant(kFindOrCreateSpanish), Variant(kFindOrCreateMexico), now, user});
            contactID = static_cast<std::int32_t>(db.lastInsertId());
        }
    }

    // The new row gets only the common columns; type and name follow in the updates below, which
    // therefore serve new and existing entities alike. lastInsertId is read straight after the
    // insert, before another one can replace it.
    if (!exists("orgBusinessEntity", "BusinessEntityID", id)) {
        db.ExecuteNonQuery(
            "INSERT INTO orgBusinessEntity (CountryID, LanguageID, CreatedOn, CreatedBy, CategoryTypeID, "
            "MustBeSynchronized) VALUES (?, ?, ?, ?, 1, -1)",
            {Variant(kFindOrCreateMexico), Variant(kFindOrCreateSpanish), now, user});
        id = static_cast<std::int32_t>(db.lastInsertId());
    }
    if (f.Person) {
        // OfficialName is rebuilt from the names on each save; Trim removes the space left at the
        // end when there is no mother's surname.
        const std::string name = rt::Trim(f.FirstName + " " + f.LastNameFather + " " + f.LastNameMother);
        db.ExecuteNonQuery(
            "UPDATE orgBusinessEntity SET ContactID=?, BusinessEntityTypeID=2, OfficialName=? WHERE BusinessEntityID=?",
            {Variant(contactID), Variant(name), Variant(id)});
    } else {
        db.ExecuteNonQuery(
            "UPDATE orgBusinessEntity SET BusinessEntityTypeID=1, OfficialName=? WHERE BusinessEntityID=?",
            {Variant(f.OfficialName), Variant(id)});
        // A blank commercial name leaves the stored one as it is.
        const std::string commercial = rt::Trim(f.CommercialName);
        if (!commercial.empty())
            db.ExecuteNonQuery("UPDATE orgBusinessEntity SET CommercialName=? WHERE BusinessEntityID=?",
                               {Variant(commercial), Variant(id)});
    }

    // Shared by the lookup and the update, so the update touches only rows the lookup can find.
    // Its placeholder comes last in the update, hence the RFC first and the id second.
    const char* rfcCriteria = "DeletedOn is Null AND IdentificationTypeID=1 AND BusinessEntityID=?";
    if (db.DLookup("BusinessEntityID", "orgIdentificationKey", rfcCriteria, {Variant(id)}).isNull())
        db.ExecuteNonQuery(
            "INSERT INTO orgIdentificationKey (BusinessEntityID, IdentificationTypeID, IdentificationName, "
            "IdentificationValue, IsMainIdentification, CreatedOn, CreatedBy) VALUES (?, 1, 'R.F.C.', ?, -1, ?, ?)",
            {Variant(id), Variant(f.RFC), now, user});
    else
        db.ExecuteNonQuery(std::string("UPDATE orgIdentificationKey SET IdentificationName='R.F.C.', "
                                       "IdentificationValue=? WHERE ") +
                               rfcCriteria,
                           {Variant(f.RFC), Variant(id)});

    std::int32_t addressID = engine::toId(db.DLookup(
        "AddressID", "orgAddress", "DeletedOn is Null AND AddressTypeID=1 AND BusinessEntityID=?", {Variant(id)}));
    // Stays 0 for a new address, which sends the code below to the insert of a detail row.
    std::int32_t detailID = 0;
    if (addressID == 0) {
        db.ExecuteNonQuery(
            "INSERT INTO orgAddress (BusinessEntityID, AddressTypeID, AddressName, IsMainAddress) VALUES (?, 1, "
            "'Dirección Fiscal', -1)",
            {Variant(id)});
        addressID = static_cast<std::int32_t>(db.lastInsertId());
    } else {
        detailID = engine::toId(db.DLookup("AddressDetailID", "orgAddress", "AddressID=?", {Variant(addressID)}));
        db.ExecuteNonQuery("UPDATE orgAddress SET AddressTypeID=1, AddressName='Dirección Fiscal' WHERE AddressID=?",
                           {Variant(addressID)});
    }

    // The order matches the nine columns at the start of both statements; the update appends the
    // id for its WHERE, the insert the creation time and user.
    const engine::Params detail{Variant(kFindOrCreateMexico),
                                Variant(f.Street),
                                Variant(f.ExtNumber),
                                findOrCreateTextOrNull(f.IntNumber),
                                Variant(f.City),
                                Variant(f.Municipality),
                                Variant(f.State),
                                Variant(f.ZipCode),
                                findOrCreateTextOrNull(f.Comments)};
    if (exists("orgAddressDetail", "AddressDetailID", detailID)) {
        engine::Params values = detail;
        values.push_back(Variant(detailID));
        db.ExecuteNonQuery(
            "UPDATE orgAddressDetail SET CountryID=?, Street=?, ExtNumber=?, IntNumber=?, City=?, Municipality=?, "
            "StateProvince=?, ZipCode=?, Comments=? WHERE AddressDetailID=?",
            values);
    } else {
        engine::Params values = detail;
        values.push_back(now);
        values.push_back(user);
        db.ExecuteNonQuery(
            "INSERT INTO orgAddressDetail (CountryID, Street, ExtNumber, IntNumber, City, Municipality, StateProvince, "
            "ZipCode, Comments, CreatedOn, CreatedBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            values);
        detailID = static_cast<std::int32_t>(db.lastInsertId());
    }
    // The address row exists before its detail, so the link is written last; after an update of
    // the detail it just repeats the same id.
    db.ExecuteNonQuery("UPDATE orgAddress SET AddressDetailID=? WHERE AddressID=?",
                       {Variant(detailID), Variant(addressID)});

    // Adds the role for the current owner unless a live one exists. Both insert texts must bind
    // the same five values in this order: time, user, currency, owner, entity. A false isCustomer
    // or isSupplier adds nothing and removes nothing.
    const auto ensureRole = [&](const char* table, const char* insert) {
        if (!db.DLookup("BusinessEntityID", table,
                        "DeletedOn is Null AND OwnedBusinessEntityID=? AND BusinessEntityID=?", {owner, Variant(id)})
                 .isNull())
            return;
        db.ExecuteNonQuery(insert, {now, user, Variant(kFindOrCreatePesos), owner, Variant(id)});
    };
    if (isCustomer)
        ensureRole("orgCustomer",
                   "INSERT INTO orgCustomer (CreatedOn, CreatedBy, CurrencyID, CustomerTypeID, OwnedBusinessEntityID, "
                   "BusinessEntityID) VALUES (?, ?, ?, 1, ?, ?)");
    if (isSupplier)
        ensureRole(
            "orgSupplier",
            "INSERT INTO orgSupplier (CreatedOn, CreatedBy, CurrencyID, OwnedBusinessEntityID, BusinessEntityID) "
            "VALUES (?, ?, ?, ?, ?)");
    unit.commit();
    return id;
}

}  // namespace generation
