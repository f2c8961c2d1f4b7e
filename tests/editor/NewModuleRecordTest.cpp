// A new record of each of the suite's other modules: its form prefilled from the caller's presets,
// the refusal of an empty mandatory field, the rows the rest of the module reads of it, and one
// transaction (a failing step leaves nothing).
#include <gtest/gtest.h>

#include <map>

#include "PartyFixture.h"
#include "editor/NewModuleRecord.h"
#include "runtime/Error.h"

namespace {

// One module's way through the form: presets fill it, typed values go over them, and the stored
// query reads the saved row back with the new key as its only parameter.
struct NewRecordCase {
    const char* library;
    std::map<std::string, rt::Variant> presets;
    std::map<std::string, std::string> prefilled;  // what the form shows before the user types
    std::map<std::string, std::string> typed;      // what the user types over it
    const char* refusalWhenEmpty;                  // the mandatory field left empty first
    const char* stored;                            // the record read back by its key, as one text
};

// The order matters: kStored is matched by position, and other tests take the customer as entry 1
// and the financial entity as entry 7.
const NewRecordCase kCases[] = {
    {"Orvast",
     {{"BusinessEntityName", rt::Variant("  Aceros del Norte ")}},
     {{"OfficialName", "Aceros del Norte"}, {"RFC", ""}},
     {{"RFC", "adn010101ab1"}},
     "Capture el campo \"Razón social\": es obligatorio.",
     "SELECT b.OfficialName || '|' || b.CountryID || '|' || m.OfficialNumber || '|' || m.OfficialName || '|' || "
     "b.CreatedBy FROM orgBusinessEntity b INNER JOIN orgBusinessEntityMainInfo m ON m.BusinessEntityID = "
     "b.BusinessEntityID WHERE b.BusinessEntityID = ?"},
    {"Customer",
     {},
     {{"OfficialName", ""}, {"RFC", ""}},
     {{"OfficialName", "Ferretería Ñandú"}, {"RFC", "fña020202cd2"}},
     "Capture el campo \"Razón social\": es obligatorio.",
     "SELECT b.OfficialName || '|' || m.OfficialNumber || '|' || c.OwnedBusinessEntityID || '|' || c.CustomerTypeID "
     "|| '|' || c.CurrencyID || '|' || c.TaxTypeID FROM orgCustomer c INNER JOIN orgBusinessEntity b ON "
     "b.BusinessEntityID = c.BusinessEntityID INNER JOIN orgBusinessEntityMainInfo m ON m.BusinessEntityID = "
     "b.BusinessEntityID WHERE c.CustomerID = ? AND c.DeletedOn IS NULL"},
    {"Supplier",
     {{"BusinessEntityName", rt::Variant("Tornillos SA")}},
     {{"OfficialName", "Tornillos SA"}, {"RFC", ""}},
     {{"RFC", "TOR030303EF3"}},
     "Capture el campo \"Razón social\": es obligatorio.",
     "SELECT b.OfficialName || '|' || m.OfficialNumber || '|' || s.OwnedBusinessEntityID FROM orgSupplier s INNER "
     "JOIN orgBusinessEntity b ON b.BusinessEntityID = s.BusinessEntityID INNER JOIN orgBusinessEntityMainInfo m ON "
     "m.BusinessEntityID = b.BusinessEntityID WHERE s.SupplierID = ?"},
    {"Contact",
     {{"ContactName", rt::Variant("Ana")},
      {"LastNameFather", rt::Variant("López")},
      {"LastNameMother", rt::Variant("de la Cruz")}},
     {{"FirstName", "Ana"}, {"LastNameFather", "López"}, {"LastNameMother", "de la Cruz"}},
     {},
     "Capture el campo \"Nombre\": es obligatorio.",
     "SELECT ContactName FROM vwQTVContactList WHERE ContactID = ? AND Deleted = 0"},
    {"Employee",
     {{"ContactName", rt::Variant("Luis")}},
     {{"FirstName", "Luis"}, {"LastNameFather", ""}, {"LastNameMother", ""}},
     {{"LastNameFather", "Pérez"}},
     "Capture el campo \"Nombre\": es obligatorio.",
     "SELECT Employee || '|' || BusinessEntityID || '|' || StatusName FROM vwQTVEmployeeList WHERE EmployeeID = ?"},
    {"Lumetra",
     {{"ProductImport", rt::Variant("24 47 3807 4000123")}, {"BusinessEntityID", rt::Variant(10)}},
     {{"ProductImportNumber", "24 47 3807 4000123"}},
     {},
     "Capture el campo \"Número de pedimento\": es obligatorio.",
     "SELECT ProductImportNumber FROM docProductImport WHERE ProductImportID = ? AND DeletedOn IS NULL"},
    {"Tender",
     {{"TenderNumber", rt::Variant("LP-2026-014")}, {"BusinessEntityID", rt::Variant(10)}},
     {{"TenderNumber", "LP-2026-014"}, {"TenderName", "LP-2026-014"}},
     {{"TenderName", "Uniformes escolares"}},
     "Capture el campo \"Número\": es obligatorio.",
     "SELECT TenderNumber || '|' || TenderName || '|' || BusinessEntityID FROM vwQTVTenderList WHERE TenderID = ?"},
    {"Drelmo",
     {{"FinancialEntityName", rt::Variant("Banco del Bajío 0123")}, {"FinancialEntityTypeID", rt::Variant(1)}},
     {{"FinancialEntityName", "Banco del Bajío 0123"}, {"FinancialEntityTypeID", "1"}},
     {},
     "Capture el campo \"Nombre\": es obligatorio.",
     "SELECT FinancialEntityName || '|' || FinancialEntityTypeID || '|' || OwnedBusinessEntityID || '|' || CurrencyID "
     "FROM vwQTVFinancialEntityList WHERE FinancialEntityID = ?"},
};

// Expected result of each case's stored query, in the order of kCases. The texts show the clean-up
// on the way: "  Aceros del Norte " loses its outer spaces, and "fña020202cd2" becomes
// "FÑA020202CD2", the ñ included. Luis Pérez has no second surname and gets no trailing space.
// Values that neither the presets nor the user gave, such as the customer's 1, 1, 3 and 16, are
// filled in by the saving.
const char* const kStored[] = {
    "Aceros del Norte|412|ADN010101AB1|Aceros del Norte|7",
    "Ferretería Ñandú|FÑA020202CD2|1|1|3|16",
    "Tornillos SA|TOR030303EF3|1",
    "Ana López de la Cruz",
    "Luis Pérez|1|ACTIVO",
    "24 47 3807 4000123",
    "LP-2026-014|Uniformes escolares|10",
    "Banco del Bajío 0123|1|1|3",
};

class NewModuleRecordTest : public PartyDb {
protected:
    // The returned function keeps a reference to the case, so the case must outlive it. A name
    // without a preset gives an empty Variant, not an error.
    static std::function<rt::Variant(const std::string&)> presetsOf(const NewRecordCase& c) {
        return [&c](const std::string& name) {
            auto it = c.presets.find(name);
            return it == c.presets.end() ? rt::Variant() : it->second;
        };
    }
    // One total over the tables a record may touch, so a row left behind in any of them changes
    // the number.
    int rows() {
        return count(
            "SELECT (SELECT COUNT(*) FROM orgBusinessEntity) + (SELECT COUNT(*) FROM orgCustomer) + "
            "(SELECT COUNT(*) FROM orgSupplier) + (SELECT COUNT(*) FROM orgContact) + (SELECT COUNT(*) FROM "
            "orgEmployee) + (SELECT COUNT(*) FROM docProductImport) + (SELECT COUNT(*) FROM orgTender) + "
            "(SELECT COUNT(*) FROM orgFinancialEntity) + (SELECT COUNT(*) FROM orgBusinessEntityMainInfo)");
    }
};

// Each case runs in the order a user would: open, type, be refused for an empty field, then save
// and read back.
TEST_F(NewModuleRecordTest, EachModulesRecordIsWrittenWithWhatItsUsersRead) {
    // The same index reads kCases and kStored, so both arrays need the same length.
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        const NewRecordCase& c = kCases[i];
        SCOPED_TRACE(c.library);
        std::optional<editor::NewModuleRecord> record = editor::NewModuleRecord::forModule(c.library, presetsOf(c));
        ASSERT_TRUE(record);
        // Comparing whole maps means that a field the case does not list fails the test too, while
        // the order of the fields does not matter.
        std::map<std::string, std::string> shown;
        for (const editor::NewRecordField& f : record->fields()) shown[f.key] = f.value;
        EXPECT_EQ(shown, c.prefilled);
        // Typed values replace prefilled ones: the tender's name starts as "LP-2026-014" and is
        // stored as "Uniformes escolares".
        for (const auto& [key, value] : c.typed) record->set(key, value);
        // Every mandatory field left empty in turn is refused, and nothing is written.
        const int before = rows();
        // The exact message is compared for the first mandatory field only; for later ones it is
        // enough that the caption appears in it.
        bool firstRefusal = true;
        for (const editor::NewRecordField& f : record->fields()) {
            if (!f.mandatory) continue;
            // Works on a copy, so the record keeps its values for the next field and for the real
            // save below.
            editor::NewModuleRecord without = *record;
            // Two spaces, not an empty text: a field of blanks must count as empty.
            without.set(f.key, "  ");
            const std::string refusal = without.missing();
            EXPECT_NE(refusal.find(f.caption), std::string::npos) << refusal;
            if (firstRefusal) {
                EXPECT_EQ(refusal, c.refusalWhenEmpty);
            }
            firstRefusal = false;
            // save must refuse on its own, even when the caller has not asked missing() first.
            EXPECT_THROW(without.save(*eng), rt::Error);
        }
        EXPECT_EQ(rows(), before);
        // An assertion, since saving an incomplete record would throw and hide which field was
        // missing.
        ASSERT_EQ(record->missing(), "");
        const std::int32_t key = record->save(*eng);
        ASSERT_GT(key, 0);
        EXPECT_EQ(text(c.stored, {rt::Variant(key)}), kStored[i]);
    }
}

// The company, its RFC and the customer row are one unit: a customer row that cannot be written
// leaves no company behind.
TEST_F(NewModuleRecordTest, AFailingStepLeavesNoPartOfTheRecord) {
    const NewRecordCase& customer = kCases[1];
    std::optional<editor::NewModuleRecord> record = editor::NewModuleRecord::forModule("Customer", presetsOf(customer));
    ASSERT_TRUE(record);
    for (const auto& [key, value] : customer.typed) record->set(key, value);
    // In SQLite, RAISE(ABORT) undoes only the failing statement and leaves an open transaction
    // open. Rows written before the customer row therefore disappear only if save itself rolls
    // back.
    raw("CREATE TRIGGER refuseCustomer BEFORE INSERT ON orgCustomer BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const int before = rows();
    EXPECT_ANY_THROW(record->save(*eng));
    EXPECT_EQ(rows(), before);
    // A transaction left open would swallow the next writes on this connection, so an unchanged
    // row count alone is not enough.
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(NewModuleRecordTest, AFinancialEntityOfAnUnknownKindAsksForItsKind) {
    // A copy, because kCases is constant and only the preset kind is to differ.
    NewRecordCase c = kCases[7];
    c.presets["FinancialEntityTypeID"] = rt::Variant(0);
    std::optional<editor::NewModuleRecord> record = editor::NewModuleRecord::forModule("Drelmo", presetsOf(c));
    ASSERT_TRUE(record);
    // A preset kind of 0 is shown as blank, not as "0", which is what makes the mandatory check
    // ask for it.
    EXPECT_EQ(record->value("FinancialEntityTypeID"), "");
    EXPECT_EQ(record->missing(), "Escoja el campo \"Tipo\": es obligatorio.");
    // Once a kind is chosen the same record can be saved, and the chosen 7 is stored rather than
    // the preset 0.
    record->set("FinancialEntityTypeID", "7");
    const std::int32_t key = record->save(*eng);
    EXPECT_EQ(
        text("SELECT FinancialEntityTypeID FROM orgFinancialEntity WHERE FinancialEntityID = ?", {rt::Variant(key)}),
        "7");
}

// An unknown module name gives an empty optional rather than an error, so callers must test the
// result before using it.
TEST_F(NewModuleRecordTest, AModuleWithoutARecordWindowHasNoForm) {
    EXPECT_FALSE(editor::NewModuleRecord::forModule("Varnok", {}));
}

}  // namespace
