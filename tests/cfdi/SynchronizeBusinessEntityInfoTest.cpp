// The counterpart of a CFDi found by its RFC or created with its role record, RFC key and fiscal
// address, read back from the database.
#include <functional>
#include <regex>

#include "PartyFixture.h"
#include "cfdi/SynchronizeBusinessEntityInfo.h"

namespace {

using party_fixture::issuer;
using party_fixture::receiver;

class CounterpartSync : public PartyDb {};

TEST_F(CounterpartSync, NewNaturalPersonCustomerReadFromAFileGetsEveryRow) {
    model::clsDocument doc;
    // The sample invoice gets a receiver whose RFC has thirteen characters, which makes it a
    // natural person and brings in the contact rows.
    ASSERT_TRUE(read(doc, cfdi_fixture::replaced(cfdi_fixture::invoice(), R"(rfc="BBB020202BBB" nombre="Receptora")",
                                                 R"(rfc="PEGJ800101AB1" nombre="Juan Pérez López")")));
    // Recipient 1 takes the receiver's side of the invoice and asks for a customer record.
    doc.DocRecipientID = 1;

    // The result is the key of the counterpart, and the record gets the same key. It is 3 because
    // the fixture already holds companies 1 and 2.
    EXPECT_EQ(cfdi::SynchronizeBusinessEntityInfo(doc), 3);
    EXPECT_EQ(doc.BusinessEntityID, 3);
    EXPECT_EQ(doc.ContactID, 2);
    EXPECT_EQ(doc.FinancialEntityID, 0);
    // One number per table, the fixture's own rows not counted. The first six are companies,
    // contacts, customers, suppliers, financial entities and RFC keys; then come company main
    // info, addresses, address details and contact main info. Here one row is added to each of
    // these except suppliers and financial entities.
    EXPECT_EQ(counts(), "1 1 1 0 0 1 1 1 1 1 0");
    EXPECT_EQ(rows("SELECT BusinessEntityID, OfficialName, BusinessEntityTypeID, CountryID, LanguageID, "
                   "CompanyTypeName, CreatedBy FROM orgBusinessEntity WHERE BusinessEntityID=3"),
              "3|Juan Pérez López|2|412|3|General de Ley|7");
    // The full name is split at the blanks: "Juan Pérez López" gives the first name Juan and the
    // last names Pérez and López.
    EXPECT_EQ(rows("SELECT FirstName, LastNameFather, LastNameMother, GenderID, CountryCityzenshipID, NationalityID, "
                   "LanguageID, CreatedBy FROM orgContact WHERE ContactID=2"),
              "Juan|Pérez|López|1|412|412|3|7");
    EXPECT_EQ(rows("SELECT CustomerTypeID, TaxTypeID, OwnedBusinessEntityID, BusinessEntityID, CurrencyID, CreatedBy "
                   "FROM orgCustomer WHERE CustomerID=2"),
              "1|16|1|3|" + std::to_string(eng->CurrencyID()) + "|7");
    // In these reads "~" stands for NULL, while an empty text shows as nothing. The RFC key hangs
    // on the company alone, so its ContactID is NULL even for a person.
    EXPECT_EQ(rows("SELECT BusinessEntityID, ContactID, IdentificationTypeID, IdentificationName, IdentificationValue, "
                   "IsMainIdentification, CreatedBy FROM orgIdentificationKey"),
              "3|~|1|R.F.C.|PEGJ800101AB1|True|7");
    EXPECT_EQ(rows("SELECT BusinessEntityID, AddressTypeID, AddressName, IsMainAddress, AddressDetailID, CreatedOn "
                   "FROM orgAddress"),
              "3|1|Dirección fiscal|True|1|~");
    EXPECT_EQ(rows("SELECT CountryID, StateProvince, City, ZipCode, Municipality, Street, ExtNumber, IntNumber "
                   "FROM orgAddressDetail"),
              "412|~|~|01000|~|Dos|~|~");
    // The main-info row repeats the RFC and the fiscal address, so both have to agree with the key
    // and detail rows read above. AddressFiscalDetailID 1 points to that detail row.
    EXPECT_EQ(rows("SELECT BusinessEntityID, OfficialNumber, AddressFiscalDetailID, AddressFiscalName, "
                   "AddressFiscalCountryName, AddressFiscalCountryCode, AddressFiscalStateProvince, AddressFiscalCity, "
                   "AddressFiscalZipCode, AddressFiscalMunicipality, AddressFiscalStreet, AddressFiscalExtNumber, "
                   "AddressFiscalIntNumber FROM orgBusinessEntityMainInfo WHERE BusinessEntityID=3"),
              "3|PEGJ800101AB1|1|Dirección fiscal|México|MEX|~|~|01000|~|Dos|~|~");
    EXPECT_EQ(rows("SELECT ContactID, OfficialNumber, AddressName, StateProvince, City, ZipCode, Municipality, Street, "
                   "ExtNumber, IntNumber FROM orgContactMainInfo"),
              "2|PEGJ800101AB1|~|~|~|01000|~|Dos|~|~");
    // The creation time must be date and time to the second, without a fraction. orgAddress is
    // left out of the loop because its CreatedOn stays NULL, as read above.
    const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
    for (const char* t : {"orgBusinessEntity", "orgContact", "orgCustomer", "orgIdentificationKey"})
        EXPECT_TRUE(std::regex_match(engine::textOf(scalar(std::string("SELECT MAX(CreatedOn) FROM ") + t)), stamp))
            << t;

    // The same counterpart in the next file is found with its contact, and nothing is added.
    model::clsDocument next;
    // A fresh record with no keys in it, so company 3 and contact 2 can only come from the search
    // by RFC.
    next.DocRecipientID = 1;
    receiver(next, "PEGJ800101AB1", "Juan Pérez López");
    EXPECT_EQ(cfdi::SynchronizeBusinessEntityInfo(next), 3);
    EXPECT_EQ(next.ContactID, 2);
    EXPECT_EQ(counts(), "1 1 1 0 0 1 1 1 1 1 0");
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(CounterpartSync, AFailureAfterTheContactInsertRollsBackItsRowsOnly) {
    // The caller's own unit, with a row of its own before the call.
    engine::Transaction caller(*db);
    exec("INSERT INTO orgZone (ZoneName) VALUES ('Norte')");
    // With the customer table out of the way the role insert fails, at a point where the company
    // and the contact have already been inserted.
    exec("ALTER TABLE orgCustomer RENAME TO orgCustomerAway");
    model::clsDocument doc;
    doc.DocRecipientID = 1;
    receiver(doc, "PEGJ800101AB1", "Juan Pérez López");
    // Values no successful call would leave here, so the checks below can tell "not touched" from
    // "set to zero".
    doc.ContactID = -1;
    doc.FinancialEntityID = 9;

    // The failure comes back as 0 with a message on the screen, not as an exception, so the
    // caller's unit goes on.
    EXPECT_EQ(cfdi::SynchronizeBusinessEntityInfo(doc), 0);
    EXPECT_EQ(doc.BusinessEntityID, 0);
    EXPECT_EQ(doc.ContactID, -1);
    EXPECT_EQ(doc.FinancialEntityID, 9);
    EXPECT_EQ(shown().rfind("Crear Empresa: ", 0), 0u) << shown();
    EXPECT_NE(shown().find("orgCustomer"), std::string::npos) << shown();

    // The table has to be back before counts(), which reads it.
    exec("ALTER TABLE orgCustomerAway RENAME TO orgCustomer");
    caller.commit();
    // All of the call's rows are gone while the zone inserted by the caller survives its commit:
    // the inner rollback must not reach beyond the call's own unit.
    EXPECT_EQ(counts(), "0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(rows("SELECT ZoneName FROM orgZone"), "Norte");

    // The next call on the record completes the counterpart.
    EXPECT_EQ(cfdi::SynchronizeBusinessEntityInfo(doc), 3);
    EXPECT_EQ(counts(), "1 1 1 0 0 1 1 1 1 1 0");
}

TEST(CounterpartRFC, GenericAndNaturalPersonRules) {
    // Generic means an exact match in capitals, so "xaxx010101000" is not generic. The person
    // cases fit one rule: not generic and not twelve characters long, which makes even "" and "AB"
    // persons. Length is in characters, not bytes: "Ñ&A010101AB1" has twelve although Ñ takes two
    // bytes in UTF-8, so it is a company.
    const struct {
        const char* rfc;
        bool generic;
        bool person;
    } cases[] = {
        {"XAXX010101000", true, false},
        {"XEXX010101000", true, false},
        {"xaxx010101000", false, true},
        {"PEGJ800101AB1", false, true},
        {"ABC010101AB1", false, false},
        {"", false, true},
        {"AB", false, true},
        {"Ñ&A010101AB1", false, false},
        {"ÑAÑO800101AB1", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cfdi::isGenericRFC(c.rfc), c.generic) << c.rfc;
        EXPECT_EQ(cfdi::isNaturalPersonRFC(c.rfc), c.person) << c.rfc;
    }
}

// ---- The edge cases, each on a fresh database --------------------------------------------------

struct EdgeCase {
    // Becomes part of the test name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<std::string> setup;  // statements run before the call
    // Fills a new record after the setup statements have run.
    std::function<void(model::clsDocument&)> fill;
    std::int32_t result;                                     // what the call returns
    std::string counts;                                      // the party tables afterwards (see counts())
    std::vector<std::pair<std::string, std::string>> reads;  // statement => rows
    // Stays 0 in every case but the creditor one, since the other roles leave no financial key in
    // the record.
    std::int32_t financialEntityID = 0;                      // the record's afterwards
};

// Found by GoogleTest through the type's namespace. Without it a failure would print the parameter
// as raw bytes.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

// A live company with its RFC in the main-info row.
std::vector<std::string> company(int id, const std::string& rfc, const std::string& name, bool deleted = false) {
    // A deleted company still gets a live main-info row, so its RFC can be found there although
    // the company must not be used. The values go into the SQL as they are, so a name must not
    // contain an apostrophe.
    const std::string n = std::to_string(id);
    return {
        "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, BusinessEntityTypeID, DeletedOn) VALUES (" + n +
            ", '" + name + "', 1, " + (deleted ? "'2020-01-01 00:00:00'" : "NULL") + ")",
        "INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (" + n + ", '" + rfc + "')"};
}

// Keeps the order of the parts, so a company is inserted before the rows that refer to it.
std::vector<std::string> joined(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Recipient 1 puts the counterpart on the receiver's side, any other number on the issuer's, the
// same side the call is expected to read. The sides differ in the result: a receiver with a
// country gets the code MEX, an issuer's code stays NULL. "more" runs last, so it can overwrite
// what the helper filled in. The lambda copies its arguments because it is called long after
// side() has returned.
std::function<void(model::clsDocument&)> side(int recipient, const std::string& rfc, const std::string& name,
                                              std::function<void(model::clsDocument&)> more = {}) {
    return [=](model::clsDocument& d) {
        d.DocRecipientID = static_cast<std::int16_t>(recipient);
        if (recipient == 1)
            receiver(d, rfc, name);
        else
            issuer(d, rfc, name);
        if (more) more(d);
    };
}

// Keys above 2 leave out the two companies of the fixture. Type 1 is a company and type 2 a
// natural person.
const std::string kTypes =
    "SELECT BusinessEntityID, BusinessEntityTypeID, OfficialName FROM orgBusinessEntity WHERE BusinessEntityID>2";
// Carries no WHERE of its own, because the creditor case appends one. An account is added with
// type 1, but only if the company has no financial entity of any type: an existing one of type 3
// is enough to prevent it. A creditor is added with type 6, and its key goes into the record, 2 in
// that case because the setup took 1.
const std::string kFinancial =
    "SELECT FinancialEntityID, FinancialEntityTypeID, FinancialEntityName, BusinessEntityID, "
    "FinancialBusinessEntityID, "
    "AcreedorPeriodTypeID FROM orgFinancialEntity";

// The expected key tells what happened: 1 or 2 is a company of the fixture, 3 a new one, 5 a
// company from the setup that was found. A result of 6 means that company 5 was passed over as
// deleted and a new one made. With key 42 already in the record nothing is searched or written. An
// existing company gets just the missing rows: with a fiscal address present, no detail row is
// added and the main info keeps its empty address.
std::vector<EdgeCase> edgeCases() {
    // Longer than the address columns take: 300 characters are cut to 255 in the detail and
    // company rows, but the contact's main info keeps all 300.
    const std::string street300(300, 'c');
    // Ten characters over the limit of 50, which holds for the state in all three tables.
    const std::string state60(60, 'e');
    return {
        {"KnownCounterpartWritesNothing",
         {},
         side(1, "PEGJ800101AB1", "Juan", [](auto& d) { d.BusinessEntityID = 42; }),
         42,
         "0 0 0 0 0 0 0 0 0 0 0",
         {}},
        {"TwelveCharacterRFCIsACompanyWithoutContact",
         {},
         side(2, "ABC010101AB1", "Abarrotes"),
         3,
         "1 0 0 1 0 1 1 1 1 0 0",
         {{kTypes, "3|1|Abarrotes"},
          {"SELECT OwnedBusinessEntityID, BusinessEntityID FROM orgSupplier", "1|3"},
          {"SELECT AddressFiscalCountryName, AddressFiscalCountryCode, AddressFiscalStreet FROM "
           "orgBusinessEntityMainInfo WHERE BusinessEntityID=3",
           "México|~|Morelos"}}},
        {"OwnRFCFindsTheCompanyItself",
         {},
         side(2, "AAA010101AAA", "Mi Empresa"),
         1,
         "0 0 0 1 0 1 0 1 1 0 0",
         {{"SELECT BusinessEntityID FROM orgSupplier", "1"}}},
        {"GenericRFCWithAnUnknownNameIsANewCompany",
         {},
         side(1, "XAXX010101000", "Mostrador"),
         3,
         "1 0 1 0 0 1 1 1 1 0 0",
         {{kTypes, "3|1|Mostrador"}}},
        {"GenericRFCWithAKnownNameFindsIt",
         {},
         side(1, "XAXX010101000", "Cliente por identificar"),
         2,
         "0 0 0 0 0 1 0 1 1 0 0",
         {{"SELECT OfficialNumber, AddressFiscalStreet FROM orgBusinessEntityMainInfo WHERE BusinessEntityID=2",
           "XAXX010101000|Libertad"}}},
        {"PublicRFCInSmallLettersIsAPerson",
         {"UPDATE orgBusinessEntity SET DeletedOn='2020-01-01 00:00:00' WHERE BusinessEntityID=2"},
         side(1, "xaxx010101000", "Venta Mostrador"),
         3,
         "1 1 1 0 0 1 1 1 1 1 0",
         {{kTypes, "3|2|Venta Mostrador"},
          {"SELECT FirstName, LastNameFather FROM orgContact WHERE ContactID=2", "Venta|Mostrador"}}},
        {"EmptyRFCAndEmptyName",
         {},
         side(2, "", ""),
         3,
         "1 1 0 1 0 1 1 1 1 1 0",
         {{kTypes, "3|2|"},
          {"SELECT FirstName, LastNameFather, LastNameMother FROM orgContact WHERE ContactID=2", "~|~|~"},
          {"SELECT OfficialNumber IS NULL, length(OfficialNumber) FROM orgContactMainInfo", "0|0"}}},
        {"EmptyNameTakesTheRFC",
         {},
         side(2, "ABC010101AB1", ""),
         3,
         "1 0 0 1 0 1 1 1 1 0 0",
         {{kTypes, "3|1|ABC010101AB1"}}},
        {"SoftDeletedCompanyIsNotBroughtBack",
         company(5, "ABC010101AB1", "Borrada", true),
         side(2, "ABC010101AB1", "Nueva"),
         6,
         "2 0 0 1 0 1 2 1 1 0 0",
         {{"SELECT BusinessEntityID FROM orgBusinessEntity WHERE DeletedOn is Null AND BusinessEntityID>2", "6"}}},
        {"CompanyWithAFiscalAddressGetsOnlyWhatIsMissing",
         joined({company(5, "PEGJ800101AB1", "Juan Pérez"),
                 {"INSERT INTO orgAddress (BusinessEntityID, AddressTypeID, AddressDetailID) VALUES (5, 1, 77)"}}),
         side(1, "PEGJ800101AB1", "Juan Pérez"),
         5,
         "1 1 1 0 0 1 1 1 0 0 0",
         {{"SELECT OfficialNumber, AddressFiscalDetailID, AddressFiscalStreet FROM orgBusinessEntityMainInfo WHERE "
           "BusinessEntityID=5",
           "PEGJ800101AB1|~|~"},
          {"SELECT BusinessEntityID FROM orgCustomer WHERE CustomerID=2", "5"},
          {"SELECT AddressDetailID FROM orgAddress", "77"}}},
        {"SoftDeletedRFCKeyGivesANewKeyAndRewritesTheNumber",
         joined({company(5, "abc010101ab1", "Abarrotes"),
                 {"INSERT INTO orgIdentificationKey (BusinessEntityID, IdentificationTypeID, IdentificationValue, "
                  "DeletedOn) VALUES (5, 1, 'viejo', '2020-01-01 00:00:00')",
                  "INSERT INTO orgAddress (BusinessEntityID, AddressTypeID) VALUES (5, 1)"}}),
         side(0, "ABC010101AB1", "Abarrotes"),
         5,
         "1 0 0 0 0 2 1 1 0 0 0",
         {{"SELECT IdentificationValue FROM orgIdentificationKey WHERE DeletedOn is Null", "ABC010101AB1"},
          {"SELECT OfficialNumber FROM orgBusinessEntityMainInfo WHERE BusinessEntityID=5", "ABC010101AB1"}}},
        {"DebtorWritesNoRole", {}, side(10, "ABC010101AB1", "Deudora"), 3, "1 0 0 0 0 1 1 1 1 0 0", {}},
        {"EmployeeWritesNoRole", {}, side(7, "ABC010101AB1", "Patrón"), 3, "1 0 0 0 0 1 1 1 1 0 0", {}},
        {"CompanyRecipientWritesNoRole", {}, side(0, "ABC010101AB1", "Empresa"), 3, "1 0 0 0 0 1 1 1 1 0 0", {}},
        {"AccountIsAddedWhenNoneExists",
         {},
         side(5, "ABC010101AB1", "Banco Uno"),
         3,
         "1 0 0 0 1 1 1 1 1 0 0",
         {{kFinancial, "1|1|Banco Uno|1|3|~"}}},
        {"AccountWritesNoneWhenAnyFinancialEntityExists",
         joined({company(5, "ABC010101AB1", "Banco Uno"),
                 {"INSERT INTO orgFinancialEntity (FinancialEntityTypeID, BusinessEntityID, FinancialBusinessEntityID) "
                  "VALUES (3, 1, 5)"}}),
         side(5, "ABC010101AB1", "Banco Uno"),
         5,
         "1 0 0 0 1 1 1 1 1 0 0",
         {{kFinancial, "1|3|~|1|5|~"}}},
        {"CreditorKeyIsReadAfterTheInsert",
         {"INSERT INTO orgFinancialEntity (FinancialEntityTypeID, BusinessEntityID) VALUES (1, 2)"},
         side(9, "ABC010101AB1", "Acreedora"),
         3,
         "1 0 0 0 2 1 1 1 1 0 0",
         {{kFinancial + " WHERE FinancialEntityID = 2", "2|6|Acreedora|1|3|1"},
          {"SELECT CurrencyID IS NOT NULL AND CreatedBy = 7 FROM orgFinancialEntity WHERE FinancialEntityID = 2",
           "-1"}},
         2},
        {"LongStreetAndStateAreCut",
         {},
         side(1, "PEGJ800101AB1", "Juan",
              [=](auto& d) {
                  d.ReceptorCalle = street300;
                  d.ReceptorEstado = state60;
              }),
         3,
         "1 1 1 0 0 1 1 1 1 1 0",
         {{"SELECT length(Street), length(StateProvince) FROM orgAddressDetail", "255|50"},
          {"SELECT length(AddressFiscalStreet), length(AddressFiscalStateProvince) FROM orgBusinessEntityMainInfo "
           "WHERE BusinessEntityID=3",
           "255|50"},
          {"SELECT length(Street), length(StateProvince) FROM orgContactMainInfo", "300|50"}}},
        {"NoAddressesGiveNulls",
         {},
         [](model::clsDocument& d) {
             // Filled by hand and not through side(), because the helpers would also set an
             // address. The detail row is written all the same, with its country 412 and the rest
             // NULL, and without a country name no country code is stored either.
             d.DocRecipientID = 1;
             d.RFCReceptor = "ABC010101AB1";
             d.RazonSocialReceptor = "Sin Domicilio";
         },
         3,
         "1 0 1 0 0 1 1 1 1 0 0",
         {{"SELECT * FROM orgAddressDetail", "1|412|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~|~"},
          {"SELECT AddressFiscalCountryName, AddressFiscalCountryCode, AddressFiscalCity FROM "
           "orgBusinessEntityMainInfo WHERE BusinessEntityID=3",
           "~|~|~"},
          {"SELECT CompanyTypeName FROM orgBusinessEntity WHERE BusinessEntityID=3", "~"}}},
        {"ForeignReceiverCountryStillGetsMEX",
         {},
         side(1, "ABC010101AB1", "Foránea", [](auto& d) { d.ReceptorPais = "Estados Unidos"; }),
         3,
         "1 0 1 0 0 1 1 1 1 0 0",
         {{"SELECT AddressFiscalCountryName, AddressFiscalCountryCode FROM orgBusinessEntityMainInfo WHERE "
           "BusinessEntityID=3",
           "Estados Unidos|MEX"}}},
    };
}

// Each case is a test of its own and starts from a fresh database, so the expected keys do not
// depend on the order of the table.
class CounterpartEdgeCase : public PartyDb, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(CounterpartEdgeCase, WritesWhatIsMissingAndNothingElse) {
    const EdgeCase& c = GetParam();
    // The setup has to come before the call, since it creates the rows that the call should find
    // or pass over.
    for (const auto& sql : c.setup) exec(sql);
    model::clsDocument doc;
    c.fill(doc);
    EXPECT_EQ(cfdi::SynchronizeBusinessEntityInfo(doc), c.result);
    // The key must reach the caller both ways, as the return value and in the record.
    EXPECT_EQ(doc.BusinessEntityID, c.result);
    EXPECT_EQ(doc.FinancialEntityID, c.financialEntityID);
    EXPECT_EQ(counts(), c.counts);
    for (const auto& [sql, expected] : c.reads) EXPECT_EQ(rows(sql), expected) << sql;
    // None of the cases may show a message. A failure inside the call is reported that way, so the
    // text would appear here.
    EXPECT_EQ(shown(), "");
}

// The case name replaces the running number in the test's name, so one case can be picked with a
// filter and a failure names it.
INSTANTIATE_TEST_SUITE_P(Table, CounterpartEdgeCase, ::testing::ValuesIn(edgeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
