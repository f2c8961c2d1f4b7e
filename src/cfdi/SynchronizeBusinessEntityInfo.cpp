/*
 * Finds or creates the other party of a CFDi and adds the records that are missing around it. The
 * entry function returns a key the document already has, or else runs a CounterpartSync as one
 * unit. That object picks the receiver or issuer side once, then works in sequence: company,
 * contact for a natural person, role, RFC key, fiscal address. The steps hand each other their
 * keys through the document itself, so their order matters.
 */
#include "cfdi/SynchronizeBusinessEntityInfo.h"

#include "cfdi/PartyRows.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "platform/engine/Engine.h"
#include "platform/engine/NameSplit.h"
#include "platform/engine/Values.h"
#include "runtime/Text.h"

namespace cfdi {

namespace {

using party::Columns;
using party::cutOrNull;
using party::textOrNull;

using party::kMexicoCountryID;
using party::kSpanishLanguageID;

// The financial entity columns under the names the role statements give them.
constexpr const char* kFinancialRoleColumns =
    "SELECT FinancialEntityID, BusinessEntityID as OwnedBusinessEntityID, FinancialBusinessEntityID as "
    "BusinessEntityID, FinancialEntityTypeID, AcreedorPeriodTypeID, FinancialEntityName, CurrencyID, CreatedOn, "
    "CreatedBy FROM orgFinancialEntity WHERE ";

// Serves one document and one run. The side's RFC, name and classification are fixed on
// construction, and all rows created share one time stamp and user.
class CounterpartSync {
public:
    explicit CounterpartSync(model::clsDocument& doc)
        : doc_(doc),
          eng_(model::currentEngine()),
          db_(eng_.db()),
          receiver_(doc.DocRecipientID == model::Recipient::Customer),
          rfc_(receiver_ ? doc.RFCReceptor : doc.RFCEmisor),
          name_(receiver_ ? doc.RazonSocialReceptor : doc.RazonSocialEmisor),
          generic_(isGenericRFC(rfc_)),
          person_(isNaturalPersonRFC(rfc_)),
          stamp_(party::now()),
          user_(eng_.UserID()),
          own_(eng_.OwnedBusinessEntityID()) {
        // A party without a name goes under its RFC, so the name search, the company row and the
        // financial entity name have a text to use.
        if (name_.empty()) name_ = rfc_;
    }

    // The company comes first because its key goes into all the later steps. The contact must
    // precede the address step, which writes the person's main information under ContactID.
    std::int32_t run() {
        findOrCreateCompany();
        if (person_) findOrCreateContact();
        const engine::Params id{rt::Variant(doc_.BusinessEntityID)};
        addRole(id);
        addRFCKey(id);
        addFiscalAddress(id);
        return doc_.BusinessEntityID;
    }

private:
    // The deleted check is tied to each candidate row (not a list of every live company built for
    // each look-up), so a look-up costs the same however many companies there are.
    void findOrCreateCompany() {
        // Many parties share a generic RFC, so there the name must match too: XAXX010101000 with
        // two different names gives two companies. Any other RFC identifies the company alone, and
        // a changed name still finds the existing one.
        const rt::Variant found =
            generic_ ? eng_.Dlookupvalue("BusinessEntityID", "orgBusinessEntityMainInfo",
                                         "OfficialNumber=? AND EXISTS(SELECT BusinessEntityID FROM orgBusinessEntity "
                                         "AS b WHERE b.BusinessEntityID = orgBusinessEntityMainInfo.BusinessEntityID "
                                         "AND b.OfficialName=? AND b.DeletedOn is null)",
                                         {rt::Variant(rfc_), rt::Variant(name_)})
                     : eng_.Dlookupvalue("BusinessEntityID", "orgBusinessEntityMainInfo",
                                         "OfficialNumber=? AND EXISTS(SELECT BusinessEntityID FROM orgBusinessEntity "
                                         "AS b WHERE b.BusinessEntityID = orgBusinessEntityMainInfo.BusinessEntityID "
                                         "AND b.DeletedOn is null)",
                                         {rt::Variant(rfc_)});
        doc_.BusinessEntityID = engine::toId(found);
        // Id 0 means no live company matched. A found company keeps its own data, and the document
        // now carries its key.
        if (doc_.BusinessEntityID != 0) return;
        // The id 0 in the query stands for no existing company; the query names the table that
        // takes the new row. A natural person's RFC gives type 2, any other, the generic ones
        // included, type 1.
        doc_.BusinessEntityID =
            party::addRow(db_, "SELECT * FROM orgBusinessEntity WHERE BusinessEntityID = 0", {}, "BusinessEntityID",
                          {{"OfficialName", rt::Variant(name_)},
                           {"BusinessEntityTypeID", rt::Variant(person_ ? 2 : 1)},
                           {"CountryID", rt::Variant(kMexicoCountryID)},
                           {"LanguageID", rt::Variant(kSpanishLanguageID)},
                           {"CompanyTypeName", textOrNull(doc_.RegimenFiscal)},
                           {"CreatedOn", stamp_},
                           {"CreatedBy", user_}});
    }

    // Looks the person up by RFC alone and creates the contact when there is none. The key is left
    // in the document for addFiscalAddress, whether found or new.
    void findOrCreateContact() {
        doc_.ContactID = engine::toId(
            eng_.Dlookupvalue("ContactID", "orgContactMainInfo", party::kLiveContactByRFC, {rt::Variant(rfc_)}));
        if (doc_.ContactID != 0) return;
        // The name is split into first name and two surnames; a part that comes out empty is
        // stored as Null. When the CFDi gave no name, the text split here is the RFC.
        const engine::NameParts parts = engine::splitPersonalName(name_);
        doc_.ContactID = party::addRow(db_, "SELECT * FROM orgContact WHERE ContactID = 0", {}, "ContactID",
                                       {{"FirstName", textOrNull(parts.FirstName)},
                                        {"LastNameFather", textOrNull(parts.LastNameFather)},
                                        {"LastNameMother", textOrNull(parts.LastNameMother)},
                                        {"GenderID", rt::Variant(1)},
                                        {"CountryCityzenshipID", rt::Variant(kMexicoCountryID)},
                                        {"NationalityID", rt::Variant(kMexicoCountryID)},
                                        {"LanguageID", rt::Variant(kSpanishLanguageID)},
                                        {"CreatedOn", stamp_},
                                        {"CreatedBy", user_}});
    }

    // The customer, supplier, account or creditor record under the own company, when missing.
    void addRole(const engine::Params& id) {
        // The order must fit the two placeholders of each role query: own company first,
        // counterpart second.
        const engine::Params ownAndId{rt::Variant(own_), id.front()};
        const rt::Variant currency(eng_.CurrencyID());
        // The columns every role record shares; each case puts its own in front. The names are
        // those of orgCustomer and orgSupplier, and the aliases in kFinancialRoleColumns let the
        // same names serve orgFinancialEntity.
        Columns common{{"OwnedBusinessEntityID", rt::Variant(own_)},
                       {"BusinessEntityID", id.front()},
                       {"CurrencyID", currency},
                       {"CreatedOn", stamp_},
                       {"CreatedBy", user_}};
        // A recipient type outside these four adds no role record, but the RFC key and the address
        // are still handled afterwards.
        switch (doc_.DocRecipientID) {
            case model::Recipient::Customer: {
                const rt::Variant taxType(engine::toId(eng_.Dlookupvalue("TaxTypeID", "engTaxType", "DefaultTax<>0")));
                common.insert(common.begin(), {{"CustomerTypeID", rt::Variant(1)}, {"TaxTypeID", taxType}});
                party::addRowWhenNone(db_,
                                      "SELECT * FROM orgCustomer WHERE DeletedOn is Null AND OwnedBusinessEntityID=? "
                                      "AND BusinessEntityID=?",
                                      ownAndId, {}, common);
                break;
            }
            case model::Recipient::Supplier:
                party::addRowWhenNone(db_,
                                      "SELECT * FROM orgSupplier WHERE DeletedOn is Null AND OwnedBusinessEntityID=? "
                                      "AND BusinessEntityID=?",
                                      ownAndId, {}, common);
                break;
            case model::Recipient::Account:
                common.insert(common.begin(),
                              {{"FinancialEntityTypeID", rt::Variant(1)}, {"FinancialEntityName", rt::Variant(name_)}});
                // The condition uses the table's real column names, not the aliases: here
                // BusinessEntityID is the own company and FinancialBusinessEntityID the
                // counterpart. It has no type condition, so a live financial entity of any type
                // between the two prevents the addition.
                party::addRowWhenNone(db_,
                                      std::string(kFinancialRoleColumns) +
                                          "DeletedOn is Null AND BusinessEntityID=? AND FinancialBusinessEntityID=?",
                                      ownAndId, {}, common);
                break;
            case model::Recipient::Creditor: {
                common.insert(common.begin(), {{"FinancialEntityTypeID", rt::Variant(6)},
                                               {"AcreedorPeriodTypeID", rt::Variant(1)},
                                               {"FinancialEntityName", rt::Variant(name_)}});
                // Unlike the account case, only an existing record of type 6 counts as already
                // present.
                const auto creditor = party::addRowWhenNone(
                    db_,
                    std::string(kFinancialRoleColumns) +
                        "FinancialEntityTypeID=6 AND DeletedOn is Null AND BusinessEntityID=? AND "
                        "FinancialBusinessEntityID=?",
                    ownAndId, "FinancialEntityID", common);
                // Set only when a row was added; with an existing creditor the document's
                // FinancialEntityID stays as it was.
                if (creditor) doc_.FinancialEntityID = *creditor;
                break;
            }
            default:
                break;
        }
    }

    // Adds the RFC as the company's key and, only if it was new, copies it to OfficialNumber in
    // the main information. findOrCreateCompany searches that column, so this is what lets a later
    // document with the same RFC find the company.
    void addRFCKey(const engine::Params& id) {
        const bool added = party::addIdentificationKey(
            db_, {"BusinessEntityID", id.front(), 1, "R.F.C.", rt::Variant(rfc_), true}, stamp_, user_);
        if (!added) return;
        party::writeRow(db_, "SELECT * FROM orgBusinessEntityMainInfo WHERE BusinessEntityID=?", id,
                        {{"BusinessEntityID", id.front()}, {"OfficialNumber", rt::Variant(rfc_)}});
    }

    // The fiscal address with its detail, the fiscal columns of the main-info row and a person's
    // contact main info; nothing when a live fiscal address exists.
    void addFiscalAddress(const engine::Params& id) {
        const auto addressID = party::addRowWhenNone(
            db_, "SELECT * FROM orgAddress WHERE DeletedOn is Null AND AddressTypeID=1 AND BusinessEntityID=?", id,
            "AddressID",
            {{"BusinessEntityID", id.front()},
             {"AddressTypeID", rt::Variant(1)},
             {"AddressName", rt::Variant(party::kFiscalAddressName)},
             {"IsMainAddress", rt::Variant(true)}});
        // With a live fiscal address nothing more is written, so the existing detail and the main
        // information keep their values.
        if (!addressID) return;
        const party::SideAddress place = party::sideAddress(doc_, receiver_);
        // The country id is fixed to Mexico, whatever country name the CFDi gives; the name itself
        // goes into the main information further down.
        Columns detail{{"CountryID", rt::Variant(kMexicoCountryID)}};
        party::appendPlace(detail, place, party::PlaceNames::Plain, party::PlaceCut::Widths);
        const std::int32_t detailID = party::addRow(db_, "SELECT * FROM orgAddressDetail WHERE AddressDetailID=?",
                                                    {rt::Variant(0)}, "AddressDetailID", detail);
        // The address row was created before its detail, so the link between them can only be set
        // now that both keys exist.
        db_.ExecuteNonQuery("UPDATE orgAddress SET AddressDetailID=? WHERE AddressID=?",
                            {rt::Variant(detailID), rt::Variant(*addressID)});

        // The RFC is written again because addRFCKey leaves the main information alone when the
        // key already existed.
        Columns fiscal{{"BusinessEntityID", id.front()},
                       {"OfficialNumber", rt::Variant(rfc_)},
                       {"AddressFiscalDetailID", rt::Variant(detailID)},
                       {"AddressFiscalName", rt::Variant(party::kFiscalAddressName)},
                       {"AddressFiscalCountryName", textOrNull(place.country)}};
        // The code is "MEX" for whatever country the receiver names.
        if (receiver_)
            fiscal.emplace_back("AddressFiscalCountryCode",
                                place.country.empty() ? rt::Variant::null() : rt::Variant("MEX"));
        party::appendPlace(fiscal, place, party::PlaceNames::Fiscal, party::PlaceCut::Widths);
        party::writeRow(db_, "SELECT * FROM orgBusinessEntityMainInfo WHERE BusinessEntityID=?", id, fiscal);

        // Only a natural person has gone through findOrCreateContact, so only then does ContactID
        // refer to this party.
        if (!person_) return;
        Columns contact{{"ContactID", rt::Variant(doc_.ContactID)}, {"OfficialNumber", rt::Variant(rfc_)}};
        // The contact's columns take their own set of cut widths, not those used for the company.
        party::appendPlace(contact, place, party::PlaceNames::Plain, party::PlaceCut::ContactWidths);
        party::writeRow(db_, "SELECT * FROM orgContactMainInfo WHERE ContactID=?", {rt::Variant(doc_.ContactID)},
                        contact);
    }

    model::clsDocument& doc_;
    engine::Engine& eng_;
    engine::DataLayer& db_;
    // Members are initialised in the order declared here. receiver_ must stay before rfc_ and
    // name_, rfc_ before generic_ and person_, and eng_ before all that is read from it; a
    // reordering would use values not yet set.
    const bool receiver_;
    const std::string rfc_;
    std::string name_;
    const bool generic_;
    const bool person_;
    const rt::Variant stamp_;
    const rt::Variant user_;
    const std::int32_t own_;
};

}  // namespace

bool isGenericRFC(const std::string& rfc) { return rfc == kPublicRFC || rfc == kForeignRFC; }

// A company's RFC has three characters before the date and a person's has four, so the fourth
// decides: "ABC010101XX1" has "0" there and is a company, "ABCD010101XX1" has "D" and is a person.
bool isNaturalPersonRFC(const std::string& rfc) {
    if (isGenericRFC(rfc)) return false;
    // Characters, not bytes: the letters before the date may be "Ñ" or "&".
    const std::string fourth = rt::Mid(rfc, 4, 1);
    // A size other than 1 means either no fourth character or a letter of several bytes; both
    // count as a person. Testing it first also keeps fourth[0] from being examined when the text
    // is empty.
    return fourth.size() != 1 || fourth[0] < '0' || fourth[0] > '9';
}

std::int32_t SynchronizeBusinessEntityInfo(model::clsDocument& doc) {
    if (doc.BusinessEntityID > 0) return doc.BusinessEntityID;
    // The object is built inside the unit, so a failure while its constructor reads the engine is
    // handled like one in the steps.
    return party::runAsUnit(doc, "Crear Empresa", [&doc] { return CounterpartSync(doc).run(); });
}

}  // namespace cfdi
