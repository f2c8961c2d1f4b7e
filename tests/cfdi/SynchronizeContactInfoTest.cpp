// The employee of a payroll CFDi found by the receiver's RFC or created with its employee record,
// keys and fiscal address, read back from the database.
#include <functional>

#include "PartyFixture.h"
#include "cfdi/SynchronizeContactInfo.h"

namespace {

using party_fixture::receiver;

// The tests hand a clsDocument to SynchronizeContactInfo, then compare the returned contact ID,
// the row counts and the rows. rows() gives a result as text: "|" between columns, ";" between
// rows, "~" for null and nothing for empty text, so null and empty stay apart. In counts() the
// second number follows the contacts, the sixth the identification keys, the eighth the addresses,
// the ninth the address details, the tenth the contacts' main information and the last the
// employees.
class EmployeeSync : public PartyDb {
protected:
    // The base SetUp runs first because the insert needs its database. The combo row lets the pay
    // period "quincenal" become SalaryPeriodID 4; a period without such a row gives 0, as the case
    // with "mensual" shows.
    void SetUp() override {
        PartyDb::SetUp();
        exec("INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue) VALUES ('SalaryPeriod', 4, 'quincenal')");
    }
};

TEST_F(EmployeeSync, NewEmployeeReadFromAPayrollFileGetsEveryRow) {
    model::clsDocument doc;
    // The receiver in the file is swapped for one with a three-word name, so that the split into
    // first name and two last names can be checked. ASSERT stops the test if the file is not read,
    // since the rest would then look at an unfilled record.
    ASSERT_TRUE(
        read(doc, cfdi_fixture::replaced(cfdi_fixture::payroll(), R"(rfc="XEXX010101000" nombre="Empleado de Prueba")",
                                         R"(rfc="PEGJ800101AB1" nombre="Juan Pérez López")")));
    receiver(doc, doc.RFCReceptor, doc.RazonSocialReceptor);  // the 3.2 payroll file has no address
    // The recipient decides whether an employee is looked for: with 1 instead of 7 the same call
    // returns 0 and writes nothing.
    doc.DocRecipientID = 7;

    EXPECT_EQ(cfdi::SynchronizeContactInfo(doc), 2);
    EXPECT_EQ(doc.ContactID, 2);
    EXPECT_EQ(doc.BusinessEntityID, 0);
    EXPECT_EQ(counts(), "0 1 0 0 0 2 0 1 1 1 1");
    // "Juan Pérez López" is split into its three words. A one-word name leaves both last names as
    // empty text, not null. The closing 7 is CreatedBy and does not come from DocRecipientID,
    // which is also 7 here: rows made for a record with recipient 0 carry it too.
    EXPECT_EQ(rows("SELECT GenderID, FirstName, LastNameFather, LastNameMother, CountryCityzenshipID, LanguageID, "
                   "NationalityID, CreatedBy FROM orgContact WHERE ContactID=2"),
              "1|Juan|Pérez|López|412|3|412|7");
    EXPECT_EQ(
        rows("SELECT BusinessEntityID, ContactID, EmployeeNumber, CURP, IMSS, RFC, CLABE, Banco, TipoRiesgo, "
             "TipoRegimen, TipoJornada, TipoContrato, SalaryPeriodID, SalarioBaseCotAport, SalarioDiarioIntegrado, "
             "substr(DateHire, 1, 10), StatusID, CreatedBy FROM orgEmployee"),
        "1|2|E-7|XEXX010101HNEXXXA4|12345678901|PEGJ800101AB1|002180700000000001|2|1|2|Diurna|Base|4|300.5|310.25|"
        "2015-01-02|1|7");
    // A contact's keys leave BusinessEntityID null. Type 1 is the CURP and type 2 the RFC, and the
    // RFC is marked as the main one.
    EXPECT_EQ(rows("SELECT BusinessEntityID, ContactID, IdentificationTypeID, IdentificationName, IdentificationValue, "
                   "IsMainIdentification, CreatedBy FROM orgIdentificationKey ORDER BY IdentificationTypeID"),
              "~|2|1|CURP|XEXX010101HNEXXXA4|False|7;~|2|2|R.F.C.|PEGJ800101AB1|True|7");
    EXPECT_EQ(rows("SELECT ContactID, BusinessEntityID, AddressTypeID, AddressName, IsMainAddress, AddressDetailID, "
                   "CreatedOn FROM orgAddress"),
              "2|~|1|Dirección fiscal|True|1|~");
    // The address is stored twice: as this detail row, which orgAddress points to through
    // AddressDetailID 1, and as plain columns in the contact's main information, read next.
    EXPECT_EQ(
        rows("SELECT CountryID, StateProvince, City, ZipCode, Municipality, Street, ExtNumber, IntNumber, CreatedOn "
             "FROM orgAddressDetail"),
        "412|Jalisco|Americana|44160|Guadalajara|Libertad|5|~|~");
    // SELECT * ties the expected text to the number and order of the table's columns, so a column
    // added to orgContactMainInfo changes this result.
    EXPECT_EQ(rows("SELECT * FROM orgContactMainInfo"),
              "2|PEGJ800101AB1|Dirección fiscal|Jalisco|Americana|44160|Guadalajara|Libertad|5|~");

    // The same employee in the next receipt is found, and nothing is added.
    model::clsDocument next;
    // This record carries no ContactID, only the recipient and the receiver's data, so contact 2
    // can be reached only by a search on the RFC. Equal counts show that keys, address and
    // employee were found as well.
    next.DocRecipientID = 7;
    receiver(next, "PEGJ800101AB1", "Juan Pérez López");
    EXPECT_EQ(cfdi::SynchronizeContactInfo(next), 2);
    EXPECT_EQ(counts(), "0 1 0 0 0 2 0 1 1 1 1");
    EXPECT_EQ(shown(), "");
}

TEST_F(EmployeeSync, AFailureAfterTheContactInsertRollsBackItsRows) {
    // With the table renamed, the employee insert fails while the contact's table is still there
    // to be written.
    exec("ALTER TABLE orgEmployee RENAME TO orgEmployeeAway");
    model::clsDocument doc;
    doc.DocRecipientID = 7;
    receiver(doc, "PEGJ800101AB1", "Juan Pérez López");

    EXPECT_EQ(cfdi::SynchronizeContactInfo(doc), 0);
    EXPECT_EQ(doc.ContactID, 0);
    // Just the start of the message is compared, because the text after the title depends on the
    // error raised. The whole message is printed if the check fails.
    EXPECT_EQ(shown().rfind("Crear Empresa: ", 0), 0u) << shown();
    // The table gets its name back before counts(), which reads the employees too. The zeros then
    // show that the contact did not outlive the failed employee.
    exec("ALTER TABLE orgEmployeeAway RENAME TO orgEmployee");
    EXPECT_EQ(counts(), "0 0 0 0 0 0 0 0 0 0 0");
}

// ---- The edge cases, each on a fresh database --------------------------------------------------

struct EmployeeCase {
    const char* name;
    std::vector<std::string> setup;
    // Left empty when the complete record is used as it is; the test checks for that before
    // calling it.
    std::function<void(model::clsDocument&)> change;  // applied to a complete employee record
    std::int32_t result;
    std::string counts;
    // Pairs of a query and the text rows() must give for it.
    std::vector<std::pair<std::string, std::string>> reads;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EmployeeCase. Without it a failure would print the bytes of the struct instead of the case's
// name.
void PrintTo(const EmployeeCase& c, std::ostream* os) { *os << c.name; }

// Contact 5 with the RFC in its main information; `what` adds its live employee record in
// company 1 ("e"), its RFC and CURP keys ("k") and its fiscal address ("a").
std::vector<std::string> contact5(const std::string& what, bool deleted = false) {
    // The main information is added in both forms, so a deleted contact can still be matched by
    // its RFC unless the search looks at DeletedOn. Street "Otra" is a marker: it turns into
    // "Libertad" when the address columns are rewritten.
    std::vector<std::string> out{
        std::string("INSERT INTO orgContact (ContactID, FirstName, DeletedOn) VALUES (5, 'Juan', ") +
            (deleted ? "'2020-01-01 00:00:00')" : "NULL)"),
        "INSERT INTO orgContactMainInfo (ContactID, OfficialNumber, Street) VALUES (5, 'PEGJ800101AB1', 'Otra')"};
    // "viejo" differs from the record's "E-1", so an overwritten employee row would show. The
    // letters in `what` are searched for one by one, so their order does not matter.
    if (what.find('e') != std::string::npos)
        out.push_back("INSERT INTO orgEmployee (BusinessEntityID, ContactID, EmployeeNumber) VALUES (1, 5, 'viejo')");
    if (what.find('k') != std::string::npos)
        out.push_back(
            "INSERT INTO orgIdentificationKey (ContactID, IdentificationTypeID, IdentificationValue) VALUES "
            "(5, 1, 'C'), (5, 2, 'R')");
    // Address detail 77 has no row of its own. That keeps the ninth count at 0 until the code
    // under test adds a detail.
    if (what.find('a') != std::string::npos)
        out.push_back("INSERT INTO orgAddress (ContactID, AddressTypeID, AddressDetailID) VALUES (5, 1, 77)");
    return out;
}

// `a` is taken by value and `b` goes after it, so updates given in `b` run once the rows they
// change exist.
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Fills the fields that the cases then blank or replace one at a time, so that a differing result
// comes from that one change.
void completeEmployee(model::clsDocument& d) {
    d.DocRecipientID = 7;
    receiver(d, "PEGJ800101AB1", "Juan Pérez López");
    d.NumEmpleado = "E-1";
    d.CURP = "PEGJ800101HNLRPN09";
    d.NumSeguridadSocial = "123";
    d.CLABE = "0021";
    d.TipoJornada = "Diurna";
    d.TipoContrato = "Base";
    d.PeriodicidadPago = "quincenal";
    d.FechaInicioRelLaboral = rt::Variant::date(42006);
}

// Sorted by EmployeeID, so a row from the setup comes before the one the call adds:
// "9|5|~;1|5|E-1" is the other company's employee, untouched, then the new one.
const std::string kEmployee = "SELECT BusinessEntityID, ContactID, EmployeeNumber FROM orgEmployee ORDER BY EmployeeID";

// The cases show that keys, employee and address are judged separately, and that only live rows
// count as present. With an employee in company 9 but keys and address in place, just the employee
// count rises, to 2. One case stores the official number in small letters and still gets contact
// 5, so the RFC is matched without regard to case.
std::vector<EmployeeCase> employeeCases() {
    // Carries its own quotes because it is spliced into the SQL text. Deleted rows stay and new
    // ones are put beside them: two deleted keys and two new ones make the sixth count 4, while
    // the contact remains 5. If the contact itself is deleted, a new one, 6, gets a full set of
    // rows.
    const std::string deletedOn = "'2020-01-01 00:00:00'";
    return {
        {"KnownContactWritesNothing", {}, [](auto& d) { d.ContactID = 5; }, 5, "0 0 0 0 0 0 0 0 0 0 0", {}},
        {"OtherRecipientWritesNothing", {}, [](auto& d) { d.DocRecipientID = 1; }, 0, "0 0 0 0 0 0 0 0 0 0 0", {}},
        {"AllPresentWritesNothing",
         contact5("eka"),
         {},
         5,
         "0 1 0 0 0 2 0 1 0 1 1",
         {{"SELECT Street FROM orgContactMainInfo WHERE ContactID=5", "Otra"}}},
        {"EmployeeOfAnotherCompanyOnlyGetsOneForThisCompany",
         plus(contact5("ka"), {"INSERT INTO orgEmployee (BusinessEntityID, ContactID) VALUES (9, 5)"}),
         {},
         5,
         "0 1 0 0 0 2 0 1 0 1 2",
         {{kEmployee, "9|5|~;1|5|E-1"}}},
        {"DeletedContactIsNotFound",
         contact5("eka", true),
         {},
         6,
         "0 2 0 0 0 4 0 2 1 2 2",
         {{kEmployee, "1|5|viejo;1|6|E-1"},
          {"SELECT Street FROM orgContactMainInfo ORDER BY ContactID", "Otra;Libertad"}}},
        {"DeletedKeysEmployeeAndAddressGetNewOnesBeside",
         plus(contact5("eka"),
              {"UPDATE orgIdentificationKey SET DeletedOn=" + deletedOn,
               "UPDATE orgEmployee SET DeletedOn=" + deletedOn, "UPDATE orgAddress SET DeletedOn=" + deletedOn}),
         {},
         5,
         "0 1 0 0 0 4 0 2 1 1 2",
         {{"SELECT IdentificationTypeID, IdentificationValue FROM orgIdentificationKey WHERE DeletedOn is Null "
           "ORDER BY IdentificationTypeID",
           "1|PEGJ800101HNLRPN09;2|PEGJ800101AB1"},
          {"SELECT OfficialNumber, Street FROM orgContactMainInfo WHERE ContactID=5", "PEGJ800101AB1|Libertad"}}},
        {"MissingRFCKeyRewritesTheOfficialNumber",
         plus(contact5("ea"), {"UPDATE orgContactMainInfo SET OfficialNumber='pegj800101ab1'"}),
         {},
         5,
         "0 1 0 0 0 2 0 1 0 1 1",
         {{"SELECT OfficialNumber, Street FROM orgContactMainInfo WHERE ContactID=5", "PEGJ800101AB1|Otra"}}},
        {"EmptyTextsAreNullAndTheCURPKeyIsStillWritten",
         {},
         [](auto& d) { d.NumEmpleado = d.CURP = d.NumSeguridadSocial = d.CLABE = d.TipoJornada = d.TipoContrato = ""; },
         2,
         "0 1 0 0 0 2 0 1 1 1 1",
         {{"SELECT EmployeeNumber, CURP, IMSS, CLABE, TipoJornada, TipoContrato, RFC FROM orgEmployee",
           "~|~|~|~|~|~|PEGJ800101AB1"},
          {"SELECT IdentificationName, IdentificationValue FROM orgIdentificationKey WHERE IdentificationTypeID=1",
           "CURP|~"}}},
        {"ZeroDateGivesNoHireDate",
         {},
         [](auto& d) { d.FechaInicioRelLaboral = rt::Variant::date(0); },
         2,
         "0 1 0 0 0 2 0 1 1 1 1",
         {{"SELECT DateHire FROM orgEmployee", "~"}}},
        {"NoDateGivesNoHireDate",
         {},
         [](auto& d) { d.FechaInicioRelLaboral = rt::Variant(); },
         2,
         "0 1 0 0 0 2 0 1 1 1 1",
         {{"SELECT DateHire, SalaryPeriodID FROM orgEmployee", "~|4"}}},
        {"UnknownPaymentPeriodGivesZero",
         {},
         [](auto& d) { d.PeriodicidadPago = "mensual"; },
         2,
         "0 1 0 0 0 2 0 1 1 1 1",
         {{"SELECT SalaryPeriodID FROM orgEmployee", "0"}}},
        {"LiveAddressWithOtherDataIsLeftAlone",
         contact5("ka"),
         {},
         5,
         "0 1 0 0 0 2 0 1 0 1 1",
         {{"SELECT * FROM orgContactMainInfo WHERE ContactID=5", "5|PEGJ800101AB1|~|~|~|~|~|Otra|~|~"},
          {"SELECT AddressDetailID FROM orgAddress", "77"}}},
        {"NoReceiverAddressGivesNulls",
         {},
         [](model::clsDocument& d) {
             // Empty address texts are stored as null, yet the address and its detail row are
             // still written, and CountryID is 412 even with an empty country.
             d.ReceptorPais = d.ReceptorEstado = d.ReceptorColonia = d.ReceptorCodigoPostal = "";
             d.ReceptorMunicipio = d.ReceptorCalle = d.ReceptorNoExterior = d.ReceptorNoInterior = "";
         },
         2,
         "0 1 0 0 0 2 0 1 1 1 1",
         {{"SELECT CountryID, StateProvince, City, ZipCode, Municipality, Street, ExtNumber, IntNumber FROM "
           "orgAddressDetail",
           "412|~|~|~|~|~|~|~"},
          {"SELECT * FROM orgContactMainInfo WHERE ContactID=2", "2|PEGJ800101AB1|Dirección fiscal|~|~|~|~|~|~|~"}}},
        {"LongTextsAreWrittenWhole",
         {},
         [](auto& d) {
             // Both tables that hold the address are measured, since a cut in either one would
             // lose text without an error.
             d.ReceptorCalle = std::string(300, 'c');
             d.ReceptorEstado = std::string(60, 'e');
         },
         2,
         "0 1 0 0 0 2 0 1 1 1 1",
         {{"SELECT length(Street), length(StateProvince) FROM orgAddressDetail", "300|60"},
          {"SELECT length(Street), length(StateProvince) FROM orgContactMainInfo WHERE ContactID=2", "300|60"}}},
        {"MissingNamePartsStayEmptyText",
         {},
         [](auto& d) { d.RazonSocialReceptor = "Juan"; },
         2,
         "0 1 0 0 0 2 0 1 1 1 1",
         {{"SELECT FirstName, LastNameFather IS NULL, LastNameMother FROM orgContact WHERE ContactID=2", "Juan|0|"}}},
    };
}

class EmployeeEdgeCase : public EmployeeSync, public ::testing::WithParamInterface<EmployeeCase> {};

// "Changes nothing" holds for the rows already there except the contact's main information, which
// follows what was added: a new RFC key rewrites its OfficialNumber and a new address its address
// columns. With everything present it keeps "Otra".
TEST_P(EmployeeEdgeCase, AddsWhatIsMissingAndChangesNothing) {
    const EmployeeCase& c = GetParam();
    for (const auto& sql : c.setup) exec(sql);
    model::clsDocument doc;
    completeEmployee(doc);
    // Runs after completeEmployee, so that a case can override what was filled in.
    if (c.change) c.change(doc);
    EXPECT_EQ(cfdi::SynchronizeContactInfo(doc), c.result);
    EXPECT_EQ(counts(), c.counts);
    for (const auto& [sql, expected] : c.reads) EXPECT_EQ(rows(sql), expected) << sql;
    EXPECT_EQ(shown(), "");
}

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, EmployeeEdgeCase, ::testing::ValuesIn(employeeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
