// The mandatory-field check of a customer invoice's addenda, as a table: when it applies, each
// level of captured field, reference fields with their placeholders, columns of the document's
// addenda view, and a check that cannot run.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "RelationsFixture.h"
#include "cfdi/WarnAddendaMandatoryFieldsNotOK.h"

namespace {

// Runs the addenda check once per table entry and compares its result and the message it shows.
// The fixture lays down an invoice whose customer requires an addenda, but with no mandatory
// fields yet; each case then adds or changes rows with its own SQL before the check is called. The
// macros build that SQL from literals, so a case reads as a short list of fields and values.
class AddendaCheck : public RelationsDb {
protected:
    void SetUp() override {
        // The base fixture comes first, as the inserts below need its database.
        RelationsDb::SetUp();
        // Invoice 50 of customer 3 with three product lines; the customer requires addenda 1.
        add({.id = 50});
        exec(
            "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, ProductID, Description) VALUES "
            "(501, 50, 7, 'Uno'), (502, 50, 8, 'Dos'), (503, 50, 9, '')");
        exec("INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (3, 'CNO081215AB1')");
        exec("INSERT INTO engAddendaDefinicion (AddendaDefinicionID, Activado) VALUES (1, -1)");
        // The customer row belongs to company 1, the same number kInvoice ends with; the case of
        // another company moves the row to 2 and the requirement no longer applies.
        exec("INSERT INTO orgCustomer (BusinessEntityID, OwnedBusinessEntityID, AddendaDefinicionID) VALUES (3, 1, 1)");
    }
};

struct CheckCase {
    const char* name;
    // Executed in order on top of the fixture's rows, so a statement may change or drop what SetUp
    // or an earlier statement made.
    std::vector<const char*> setup;
    cfdi::AddendaDocument doc;
    bool result;
    // A message ending in a space is compared only as a prefix; any other must match in full, down
    // to its final line break.
    const char* message;  // "title: text" of the one message shown, "" for none
};

// Document 50 of party 3. The first cases change one of the last three numbers at a time, and each
// change alone is enough for the check not to apply.
constexpr cfdi::AddendaDocument kInvoice{50, 3, 5, 1};
constexpr const char* kMissing = "Addenda y complemento: Los campos siguientes no se llenaron y son obligatorios: \r\n";

// A mandatory captured field of a level; ids 60 and up.
#define CAPTURED(id, level, name)                                                                                     \
    "INSERT INTO engAddendaDefinicionItem (AddendaDefinicionItemID, AddendaDefinicionID, ModuleTypeID, NombreCampo, " \
    "CampoObligatorio) VALUES (" #id ", 1, " #level ", '" name "', -1)"
// What `id` refers to depends on the level of the field: customer 3 at level 1, document 50 at
// level 2, a product at level 3, a line such as 501 at level 4, company 1 at level 5.
#define VALUE(item, id) \
    "INSERT INTO orgAddendaValor (AddendaDefinicionItemID, ID, Valor) VALUES (" #item ", " #id ", 'v')"
// A mandatory field taken from the document.
#define EXISTING(id, field)                                                                                           \
    "INSERT INTO engAddendaDefinicionItem (AddendaDefinicionItemID, AddendaDefinicionID, ModuleTypeID, NombreCampo, " \
    "CampoExistente, CampoObligatorio) VALUES (" #id ", 1, 2, 'x', '" field "', -1)"
// The query is placed between single quotes inside the INSERT, so it must not contain a single
// quote itself.
#define REFERENCE(key, sql) "INSERT INTO engAddendaFieldRef (FieldRefKey, SQL) VALUES ('" key "', '" sql "')"
// Makes any query of the check fail, so a case that passes ran none.
#define NO_QUERY "DROP TABLE engAddendaDefinicion", "DROP TABLE orgBusinessEntityMainInfo"

// A named constant, because the table keeps only the pointer from c_str(): the string has to be
// built before kChecks and outlive it.
const std::string kMissingDoc = std::string(kMissing) + "  Orden\r\n";

// Per-product and per-line fields need a value for every line: with values for products 7 and 9,
// the line of product 8 is enough to report "Producto", once. With no lines nothing is missing. A
// stored query runs only if it holds a placeholder in its exact spelling, yet once it runs other
// spellings are replaced too: {DocumentID} beside {documentid} works, {documentid} alone leaves
// the field unreported. Document 77 has no view row and passes, whereas a column absent from the
// view is reported by a line of its own.
const CheckCase kChecks[] = {
    {"a sale", {NO_QUERY}, {50, 3, 3, 1}, true, ""},
    {"a quotation", {NO_QUERY}, {50, 3, 1, 1}, true, ""},
    {"a supplier invoice", {NO_QUERY}, {50, 3, 5, 2}, true, ""},
    {"no party", {NO_QUERY}, {50, 0, 5, 1}, true, ""},
    {"no tax id",
     {"UPDATE orgBusinessEntityMainInfo SET OfficialNumber = Null", "DROP TABLE engAddendaDefinicion"},
     kInvoice,
     true,
     ""},
    {"an inactive definition",
     {CAPTURED(60, 2, "Orden"), "UPDATE engAddendaDefinicion SET Activado = 0"},
     kInvoice,
     true,
     ""},
    {"a deleted definition",
     {CAPTURED(60, 2, "Orden"), "UPDATE engAddendaDefinicion SET DeletedOn = '2024-01-01'"},
     kInvoice,
     true,
     ""},
    {"a deleted customer row",
     {CAPTURED(60, 2, "Orden"), "UPDATE orgCustomer SET DeletedOn = '2024-01-01'"},
     kInvoice,
     true,
     ""},
    {"another company's customer row",
     {CAPTURED(60, 2, "Orden"), "UPDATE orgCustomer SET OwnedBusinessEntityID = 2"},
     kInvoice,
     true,
     ""},
    {"a field that is not mandatory",
     {CAPTURED(60, 2, "Orden"), "UPDATE engAddendaDefinicionItem SET CampoObligatorio = 0"},
     kInvoice,
     true,
     ""},
    {"customer filled, document empty",
     {CAPTURED(61, 1, "Cliente"), VALUE(61, 3), CAPTURED(60, 2, "Orden")},
     kInvoice,
     false,
     kMissingDoc.c_str()},
    {"customer and document filled",
     {CAPTURED(61, 1, "Cliente"), VALUE(61, 3), CAPTURED(60, 2, "Orden"), VALUE(60, 50)},
     kInvoice,
     true,
     ""},
    {"a customer value of another customer",
     {CAPTURED(61, 1, "Cliente"), VALUE(61, 4)},
     kInvoice,
     false,
     "Addenda y complemento: Los campos siguientes no se llenaron y son obligatorios: \r\n  Cliente\r\n"},
    {"a product field missing on the second of three lines",
     {CAPTURED(62, 3, "Producto"), VALUE(62, 7), VALUE(62, 9)},
     kInvoice,
     false,
     "Addenda y complemento: Los campos siguientes no se llenaron y son obligatorios: \r\n  Producto\r\n"},
    {"a product field on every line",
     {CAPTURED(62, 3, "Producto"), VALUE(62, 7), VALUE(62, 8), VALUE(62, 9)},
     kInvoice,
     true,
     ""},
    {"a product field on a document without product lines",
     {CAPTURED(62, 3, "Producto"), "UPDATE docDocumentItem SET ProductID = 0"},
     kInvoice,
     true,
     ""},
    {"a line field missing on the third line",
     {CAPTURED(63, 4, "Linea"), VALUE(63, 501), VALUE(63, 502)},
     kInvoice,
     false,
     "Addenda y complemento: Los campos siguientes no se llenaron y son obligatorios: \r\n  Linea\r\n"},
    {"a line field on a document without lines",
     {CAPTURED(63, 4, "Linea"), "DELETE FROM docDocumentItem"},
     kInvoice,
     true,
     ""},
    {"a company field",
     {CAPTURED(64, 5, "Empresa")},
     kInvoice,
     false,
     "Addenda y complemento: Los campos siguientes no se llenaron y son obligatorios: \r\n  Empresa\r\n"},
    {"a company field filled", {CAPTURED(64, 5, "Empresa"), VALUE(64, 1)}, kInvoice, true, ""},
    {"a level the check does not know", {CAPTURED(65, 9, "Otro")}, kInvoice, true, ""},
    {"a reference with {DocumentID} as written, empty",
     {EXISTING(70, "RefTitulo"),
      REFERENCE("RefTitulo", "SELECT Title FROM docDocument WHERE DocumentID={DocumentID} AND {documentid}>0")},
     kInvoice,
     false,
     "Addenda y complemento: Los campos siguientes no se llenaron y son obligatorios: \r\n  RefTitulo\r\n"},
    {"a reference with {DocumentID} as written, filled",
     {EXISTING(70, "RefTitulo"),
      REFERENCE("RefTitulo", "SELECT Folio FROM docDocument WHERE DocumentID={DocumentID} AND {DOCUMENTID}>0")},
     kInvoice,
     true,
     ""},
    {"a reference in small letters only is not run",
     {EXISTING(70, "RefTitulo"), REFERENCE("RefTitulo", "SELECT Title FROM docDocument WHERE DocumentID={documentid}")},
     kInvoice,
     true,
     ""},
    {"a reference by party",
     {EXISTING(70, "RefRFC"),
      REFERENCE("RefRFC",
                "SELECT OfficialNumber FROM orgBusinessEntityMainInfo WHERE BusinessEntityID={BusinessEntityID}")},
     kInvoice,
     true,
     ""},
    {"a line reference empty on the third line",
     {EXISTING(71, "RefLinea"),
      REFERENCE(
          "RefLinea",
          "SELECT Description FROM docDocumentItem WHERE DocumentItemID={DocumentItemID} AND ProductID={ProductID}")},
     kInvoice,
     false,
     "Addenda y complemento: Los campos siguientes no se llenaron y son obligatorios: \r\n  RefLinea\r\n"},
    {"a reference without a placeholder is not run",
     {EXISTING(70, "RefFija"), REFERENCE("RefFija", "SELECT Nothing FROM Nowhere")},
     kInvoice,
     true,
     ""},
    {"a field the view does not have",
     {EXISTING(72, "NoSuchColumn")},
     kInvoice,
     false,
     "Addenda y complemento: Los campos siguientes no se llenaron y son obligatorios: \r\n"
     "NoSuchColumn no ha sido definido en la consulta 'vwCFDAddendas'\r\n"},
    {"a filled view column and an empty one",
     {EXISTING(73, "Folio"), EXISTING(74, "Titulo")},
     kInvoice,
     false,
     "Addenda y complemento: Los campos siguientes no se llenaron y son obligatorios: \r\n  Titulo\r\n"},
    {"no view row for the document", {EXISTING(74, "Titulo")}, {77, 3, 5, 1}, true, ""},
    {"a stored query that fails",
     {EXISTING(70, "RefMala"),
      REFERENCE("RefMala", "SELECT NoSuchColumn FROM docDocument WHERE DocumentID={DocumentID}")},
     kInvoice,
     false,
     "WarnAddendaMandatoryFieldsNotOK: "},
};

// Joins the fixture with the table entry, so SetUp runs anew for each case and no case sees
// another's changes.
class AddendaChecks : public AddendaCheck, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(AddendaChecks, ResultAndMessage) {
    const CheckCase& c = GetParam();
    // Has to come before the call, because the check reads its definitions and values from the
    // database.
    for (const char* sql : c.setup) exec(sql);
    EXPECT_EQ(cfdi::WarnAddendaMandatoryFieldsNotOK(*eng, c.doc), c.result);
    const std::string expected = c.message;
    // No expected text means that no message at all may appear, not merely an empty one.
    if (expected.empty()) {
        EXPECT_EQ(messages.count(), 0u);
        return;
    }
    // Has to be an ASSERT: front() on an empty list is undefined, so the test must stop here when
    // nothing was shown.
    ASSERT_EQ(messages.count(), 1u);
    const auto& shown = messages.entries().front();
    const std::string text = shown.title + ": " + shown.text;
    // A failure's text is the database's; only its title is fixed.
    if (expected.back() == ' ')
        EXPECT_EQ(text.substr(0, expected.size()), expected);
    else
        EXPECT_EQ(text, expected);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique.
// "no tax id" becomes "no_tax_id"; two case names that differ only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Addenda, AddendaChecks, ::testing::ValuesIn(kChecks), [](const auto& info) {
    std::string name;
    // The cast matters, since isalnum is undefined for a negative char.
    for (const char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

}  // namespace
