/*
 * Finds or creates the employee of a payroll CFDi as a contact, with an employee record in the
 * current company, RFC and CURP keys and a fiscal address. The entry function filters the
 * documents and runs an EmployeeSync as one unit. Its steps share the document, where the first
 * one leaves the ContactID that the others attach their rows to. Each step checks for a live
 * record and adds only what is missing.
 */
#include "cfdi/SynchronizeContactInfo.h"

#include "cfdi/PartyRows.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "platform/engine/Engine.h"
#include "platform/engine/NameSplit.h"
#include "platform/engine/Values.h"

namespace cfdi {

namespace {

using party::textOrNull;

// The one recipient type handled here; SynchronizeContactInfo gives 0 for the others unless the
// document already has a contact.
constexpr std::int16_t kEmployeeRecipient = 7;

// The hiring date, Null for the zero date a record holds when the CFDi gives none.
rt::Variant hireDate(const rt::Variant& date) {
    // Empty and Null are sorted out first, so the conversion to a number below sees only a real
    // value. A date whose number is 0 becomes Null, any other is passed on unchanged.
    if (date.isEmpty() || date.isNull()) return rt::Variant::null();
    if (engine::toNumber(date) == 0) return rt::Variant::null();
    return date;
}

// Serves one document and always takes the receiver's side, since the employee is the receiver of
// the CFDi. The new contact, employee and key rows share one time stamp and user.
class EmployeeSync {
public:
    explicit EmployeeSync(model::clsDocument& doc)
        : doc_(doc),
          eng_(model::currentEngine()),
          db_(eng_.db()),
          rfc_(doc.RFCReceptor),
          stamp_(party::now()),
          user_(eng_.UserID()) {}

    // The contact must come first: id is built from the ContactID it sets, and addEmployee reads
    // the same field.
    std::int32_t run() {
        findOrCreateContact();
        const engine::Params id{rt::Variant(doc_.ContactID)};
        addEmployee();
        addKeys(id);
        addFiscalAddress(id);
        return doc_.ContactID;
    }

private:
    void findOrCreateContact() {
        doc_.ContactID = engine::toId(
            eng_.Dlookupvalue("ContactID", "orgContactMainInfo", party::kLiveContactByRFC, {rt::Variant(rfc_)}));
        // An existing contact is used as it is; the name in the CFDi does not change it.
        if (doc_.ContactID != 0) return;
        // An empty part of the name stays empty text.
        const engine::NameParts parts = engine::splitPersonalName(doc_.RazonSocialReceptor);
        doc_.ContactID = party::addRow(db_, "SELECT * FROM orgContact WHERE ContactID = 0", {}, "ContactID",
                                       {{"GenderID", rt::Variant(1)},
                                        {"FirstName", rt::Variant(parts.FirstName)},
                                        {"LastNameFather", rt::Variant(parts.LastNameFather)},
                                        {"LastNameMother", rt::Variant(parts.LastNameMother)},
                                        {"CountryCityzenshipID", rt::Variant(party::kMexicoCountryID)},
                                        {"LanguageID", rt::Variant(party::kSpanishLanguageID)},
                                        {"NationalityID", rt::Variant(party::kMexicoCountryID)},
                                        {"CreatedOn", stamp_},
                                        {"CreatedBy", user_}});
    }

    // The employee record in the current company, when it has no live one.
    void addEmployee() {
        // Used twice: to test for a live employee record and to name the table for the new one.
        // Both uses take the own company first and the contact second.
        constexpr const char* sql =
            "SELECT * FROM orgEmployee WHERE DeletedOn is Null AND BusinessEntityID=? AND ContactID=?";
        const engine::Params ownAndContact{rt::Variant(eng_.OwnedBusinessEntityID()), rt::Variant(doc_.ContactID)};
        if (party::hasRow(db_, sql, ownAndContact)) return;
        // The pay period of the CFDi is translated into the program's own id through the
        // SalaryPeriod group: ItemValue is matched and ItemData is the id stored.
        const rt::Variant salaryPeriod(
            engine::toId(eng_.Dlookupvalue("ItemData", "engRefCombo", "CboGroupName='SalaryPeriod' AND ItemValue=?",
                                           {rt::Variant(doc_.PeriodicidadPago)})));
        // Texts passed through textOrNull are stored as Null when the CFDi leaves them empty; the
        // RFC and the plain values go in as the document holds them.
        party::addRow(db_, sql, ownAndContact, {},
                      {{"BusinessEntityID", ownAndContact[0]},
                       {"ContactID", ownAndContact[1]},
                       {"EmployeeNumber", textOrNull(doc_.NumEmpleado)},
                       {"CURP", textOrNull(doc_.CURP)},
                       {"IMSS", textOrNull(doc_.NumSeguridadSocial)},
                       {"RFC", rt::Variant(rfc_)},
                       {"CLABE", textOrNull(doc_.CLABE)},
                       {"Banco", rt::Variant(doc_.Banco)},
                       {"TipoRiesgo", rt::Variant(doc_.RiesgoPuesto)},
                       {"TipoRegimen", rt::Variant(doc_.TipoRegimen)},
                       {"TipoJornada", textOrNull(doc_.TipoJornada)},
                       {"TipoContrato", textOrNull(doc_.TipoContrato)},
                       {"SalaryPeriodID", salaryPeriod},
                       {"SalarioBaseCotAport", rt::Variant(doc_.SalarioBaseCotApor)},
                       {"SalarioDiarioIntegrado", rt::Variant(doc_.SalarioDiarioIntegrado)},
                       {"DateHire", hireDate(doc_.FechaInicioRelLaboral)},
                       {"StatusID", rt::Variant(1)},
                       {"CreatedOn", stamp_},
                       {"CreatedBy", user_}});
    }

    // The RFC key (with the RFC in the main information) and the CURP key, each when missing.
    void addKeys(const engine::Params& id) {
        // For a contact, key type 2 is the RFC and type 1 the CURP, whereas for a company type 1
        // is the RFC, so the numbers cannot be carried over from one to the other. OfficialNumber
        // is written only along with a new key.
        if (party::addIdentificationKey(db_, {"ContactID", id.front(), 2, "R.F.C.", rt::Variant(rfc_), true}, stamp_,
                                        user_))
            party::writeRow(db_, "SELECT * FROM orgContactMainInfo WHERE ContactID=?", id,
                            {{"ContactID", id.front()}, {"OfficialNumber", rt::Variant(rfc_)}});
        // The result is not needed, as no main information column follows the CURP key.
        party::addIdentificationKey(db_, {"ContactID", id.front(), 1, "CURP", textOrNull(doc_.CURP), false}, stamp_,
                                    user_);
    }

    // The fiscal address with its detail and the main information, when no live one exists.
    // Texts are written whole.
    void addFiscalAddress(const engine::Params& id) {
        const auto addressID = party::addRowWhenNone(
            db_, "SELECT * FROM orgAddress WHERE DeletedOn is Null AND AddressTypeID=1 AND ContactID=?", id,
            "AddressID",
            {{"ContactID", id.front()},
             {"AddressTypeID", rt::Variant(1)},
             {"AddressName", rt::Variant(party::kFiscalAddressName)},
             {"IsMainAddress", rt::Variant(true)}});
        // Stops when an address already exists, and also when no usable key came back, since the
        // detail could not be linked to it.
        if (!addressID || *addressID <= 0) return;
        // True selects the receiver's address, the same side the RFC and the name come from.
        const party::SideAddress place = party::sideAddress(doc_, true);
        party::Columns detail{{"CountryID", rt::Variant(party::kMexicoCountryID)}};
        party::appendPlace(detail, place, party::PlaceNames::Plain, party::PlaceCut::Whole);
        const std::int32_t detailID = party::addRow(db_, "SELECT * FROM orgAddressDetail WHERE AddressDetailID=?",
                                                    {rt::Variant(0)}, "AddressDetailID", detail);
        // The address was created without a detail; the link is set once the detail has its key.
        db_.ExecuteNonQuery("UPDATE orgAddress SET AddressDetailID=? WHERE AddressID=?",
                            {rt::Variant(detailID), rt::Variant(*addressID)});
        // Repeats the RFC because addKeys skips the main information when the key already existed.
        party::Columns mainInfo{{"ContactID", id.front()},
                                {"OfficialNumber", rt::Variant(rfc_)},
                                {"AddressName", rt::Variant(party::kFiscalAddressName)}};
        party::appendPlace(mainInfo, place, party::PlaceNames::Plain, party::PlaceCut::Whole);
        party::writeRow(db_, "SELECT * FROM orgContactMainInfo WHERE ContactID=?", id, mainInfo);
    }

    // A reference, so the ContactID set in the first step reaches both the later steps and the
    // caller. eng_ must stay declared before db_ and user_, which are initialised from it.
    model::clsDocument& doc_;
    engine::Engine& eng_;
    engine::DataLayer& db_;
    const std::string rfc_;
    const rt::Variant stamp_;
    const rt::Variant user_;
};

}  // namespace

std::int32_t SynchronizeContactInfo(model::clsDocument& doc) {
    // Tested before the recipient type, so a contact already set is returned for any kind of
    // document, with nothing read or written.
    if (doc.ContactID > 0) return doc.ContactID;
    if (doc.DocRecipientID != kEmployeeRecipient) return 0;
    return party::runAsUnit(doc, "Crear Empresa", [&doc] { return EmployeeSync(doc).run(); });
}

}  // namespace cfdi
