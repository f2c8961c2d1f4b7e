// The document collection: keys, ordered insertion, loading and deleting, the products of
// received CFDi lines and the links of supplier invoices to purchase orders.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocuments.h"
#include "platform/engine/Recordset.h"
#include "runtime/Error.h"
#include "support/OwnCompany.h"
#include "support/ServiceStandIns.h"

namespace {

// The first tests build a clsDocuments in memory and check how Add picks a key and a place; a
// ModelDb test then loads stored rows and deletes them. The ReceivedCfdi tests store a supplier,
// its products and register lines, build invoices in memory through invoice() and line(), and run
// ProductosSinID or AsignarDocAOrdenDecompra over the list. Results are read from the tables and
// from the objects the tests still hold by shared_ptr. addDated supplies the entity and date by
// which later inserts are placed.
std::shared_ptr<model::clsDocument> addDated(model::clsDocuments& docs, const std::string& key, std::int32_t entity,
                                             const char* date) {
    // Add takes the key by reference and can rewrite it, so it gets a copy of the const argument.
    std::string k = key;
    auto d = docs.Add(k);
    d->BusinessEntityID = entity;
    d->DateDocument = rt::Variant(date);
    return d;
}

// Walks the list in its own order, so a comparison with the expected keys shows where Add put a
// record.
std::vector<std::string> keys(const model::clsDocuments& docs) {
    std::vector<std::string> out;
    for (const auto& d : docs) out.push_back(d->Key);
    return out;
}

}  // namespace

// "IDNew" asks Add for a generated key, which is written back into the caller's string. The number
// starts from the count held plus one: an empty list gives ID1, a list of two gives ID3.
TEST(DocumentCollection, NewKeysCountOnFromTheNumberHeld) {
    model::clsDocuments docs;
    std::string key = "IDNew";
    docs.Add(key);
    EXPECT_EQ(key, "ID1");

    model::clsDocuments two;
    std::string k2 = "ID2", k1 = "ID1", k3 = "IDNew";
    two.Add(k2);
    two.Add(k1);
    EXPECT_EQ(two.Add(k3)->Key, "ID3");

    // With one record held, count plus one would give ID2, but that key is taken, so the next free
    // number, ID3, is expected.
    model::clsDocuments one;
    std::string only = "ID2", next = "IDNew";
    one.Add(only);
    one.Add(next);
    EXPECT_EQ(next, "ID3");

    // Keys are compared without regard to case, so "id3" collides with the ID3 just generated. The
    // refused Add must leave the count at two.
    std::string again = "id3";
    EXPECT_THROW(one.Add(again), rt::Error);
    EXPECT_EQ(one.Count(), 2);
    // Item answers an unknown key, or a position past the end, with an empty pointer, while Remove
    // throws for an unknown key.
    EXPECT_FALSE(one.Item(rt::Variant("ID9")));
    EXPECT_FALSE(one.Item(rt::Variant(3)));
    EXPECT_THROW(one.Remove(rt::Variant("ID9")), rt::Error);
}

// The three records are A1 and A4 of entity 1 (15 January and 1 April) and B2 of entity 2. A new
// record of entity 1 dated 1 March goes after A1, the last one not later than it. One dated 1
// December 2025 finds no such record and is appended at the end, after B2, not put in front of A1.
TEST(DocumentCollection, DatedRecordsGoAfterTheLastOfTheirGroupNotLaterThanThem) {
    const struct {
        const char* what;
        std::int32_t entity;
        std::int32_t documentID;
        // Given as eight digits, while the records hold a dashed date with a time, so the
        // placement has to compare across the two forms.
        const char* date;
        std::vector<std::string> order;
    } cases[] = {
        {"between the entity's records", 1, 0, "20260301", {"A1", "NEW", "A4", "B2"}},
        {"same day goes after", 1, 0, "20260401", {"A1", "A4", "NEW", "B2"}},
        {"before every record of the entity", 1, 0, "20251201", {"A1", "A4", "B2", "NEW"}},
        {"no ids", 0, 0, "20260301", {"A1", "A4", "B2", "NEW"}},
    };
    // The list is rebuilt for each case because the insertion changes it.
    for (const auto& c : cases) {
        model::clsDocuments docs;
        addDated(docs, "A1", 1, "2026-01-15 00:00:00");
        addDated(docs, "A4", 1, "2026-04-01 00:00:00");
        addDated(docs, "B2", 2, "2026-02-10 00:00:00");
        std::string key = "NEW";
        docs.Add(key, c.entity, c.documentID, c.date);
        EXPECT_EQ(keys(docs), c.order) << c.what;
    }
}

// A document id passed to Add outranks the entity. PAY1, dated 1 March, goes straight after ID10
// and not after OTHER, although OTHER has the same entity and an earlier date. PAY0, dated 1
// February, then falls between ID10 (1 January) and PAY1.
TEST(DocumentCollection, RowsOfOneDocumentStayAfterItInDateOrder) {
    model::clsDocuments docs;
    auto self = addDated(docs, "ID10", 1, "2026-01-01 00:00:00");
    self->DocumentID = 10;
    self->AltID = 10;
    addDated(docs, "OTHER", 1, "2026-01-02 00:00:00");
    std::string pay = "PAY1";
    docs.Add(pay, 1, 10, "20260301")->AltID = 10;
    auto p1 = docs.Item(rt::Variant("PAY1"));
    // The argument of Add decides where PAY1 itself goes; the record's own date, set here, is what
    // PAY0 is compared with next.
    p1->DateDocument = rt::Variant("2026-03-01 00:00:00");
    std::string early = "PAY0";
    docs.Add(early, 1, 10, "20260201");
    EXPECT_EQ(keys(docs), (std::vector<std::string>{"ID10", "PAY0", "PAY1", "OTHER"}));
}

TEST(DocumentCollection, ModuleIdsInOrderWithRepeats) {
    model::clsDocuments docs;
    EXPECT_EQ(docs.GetModuleIDs(), "");
    for (std::int32_t m : {5, 5, 21}) {
        std::string key = "IDNew";
        docs.Add(key)->ModuleID = m;
    }
    EXPECT_EQ(docs.GetModuleIDs(), "5,5,21");
}

// Load adds to what the list already holds, and id 0 adds nothing. A loaded record gets the key
// "ID" plus its DocumentID, while a numeric index is a position counted from 1, so Item(2) is
// document 32.
TEST_F(ModelDb, DocumentCollectionLoadsAndDeletesStoredDocuments) {
    exec(
        "INSERT INTO docDocument (DocumentID, ModuleID, Title, BusinessEntityID) VALUES (31, 5, 'Uno', 1), "
        "(32, 21, 'Dos', 1)");
    model::clsDocuments docs;
    docs.Load(0);
    EXPECT_EQ(docs.Count(), 0);
    docs.Load(31);
    docs.Load(32);
    ASSERT_EQ(docs.Count(), 2);
    EXPECT_EQ(docs.Item(rt::Variant("ID31"))->Title, "Uno");
    EXPECT_EQ(docs.Item(rt::Variant(2))->DocumentID, 32);
    EXPECT_EQ(docs.GetModuleIDs(), "5,21");
    // The call deletes the stored rows of the listed documents and leaves the list alone: Count is
    // still 2 when the table no longer has either row.
    docs.RemoveDeleted();
    EXPECT_EQ(docs.Count(), 2);
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocument WHERE DocumentID IN (31, 32)").toLong(), 0);
}

namespace {

class ReceivedCfdi : public ModelDb {
protected:
    // The rows form a chain from the issuer's RFC to entity 60, from there to supplier 1 of
    // company 1, and on to products 501 and 502. A break in that chain would leave the lines
    // without a product to find.
    void SetUp() override {
        ModelDb::SetUp();
        workForCompany(*eng);
        exec("INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (60, 'PRO010101AAA')");
        exec("INSERT INTO orgSupplier (SupplierID, OwnedBusinessEntityID, BusinessEntityID) VALUES (1, 1, 60)");
        exec(
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName) VALUES (501, 'K-1', 'Aceite d''oliva'), "
            "(502, 'K-2', 'Vinagre')");
        exec("INSERT INTO orgProductSupplier (ProductID, SupplierID) VALUES (501, 1), (502, 1)");
        exec("INSERT INTO docDocumentCFDiSAT (DocSATID, RFCEmisor) VALUES (1, 'PRO010101AAA')");
        // Row 1 can be matched by its key K-2, row 2 has no key and needs its description, and row
        // 3 matches nothing. NULL and 0 both stand for a line without a product.
        exec(
            "INSERT INTO docDocumentItemCFDiSAT (ItemID, DocSATID, NoIdentificacion, Descripcion, ProductID) VALUES "
            "(1, 1, 'K-2', 'Vinagre de manzana', NULL), (2, 1, NULL, 'Aceite d''oliva', 0), "
            "(3, 1, 'X-9', 'Desconocido', NULL)");
    }
    // Starts every invoice from the same issuer and entity 60; a test that needs another one
    // overwrites the field afterwards.
    std::shared_ptr<model::clsDocument> invoice(model::clsDocuments& docs, std::int16_t type, std::int16_t recipient) {
        std::string key = "IDNew";
        auto d = docs.Add(key);
        d->DocumentTypeID = type;
        d->DocRecipientID = recipient;
        d->RFCEmisor = "PRO010101AAA";
        d->BusinessEntityID = 60;
        return d;
    }
    std::shared_ptr<model::clsDocumentItem> line(model::clsDocument& d, const std::string& description,
                                                 const std::string& productKey) {
        std::string key = "IDNew";
        auto l = d.DocumentItems()->Add(key);
        l->Description = description;
        l->ProductKey = productKey;
        return l;
    }
};

}  // namespace

// The apostrophes in the description and in the key Z'1 make sure that such text survives the
// lookups.
TEST_F(ReceivedCfdi, ProductsForRegisterLinesAndForSupplierDocumentLines) {
    model::clsDocuments docs;
    auto supplier = invoice(docs, 5, 2);
    auto byPair = line(*supplier, "Aceite d'oliva", "");
    auto byKey = line(*supplier, "Vinagre de manzana", "K-2");
    auto byDescription = line(*supplier, "Aceite d'oliva", "Z'1");
    auto unknown = line(*supplier, "Nada", "Q-1");
    // Same type but recipient 1, so its line must stay without a product even though its
    // description is a known one.
    auto customer = invoice(docs, 5, 1);
    auto untouched = line(*customer, "Aceite d'oliva", "");

    EXPECT_TRUE(docs.ProductosSinID());
    // The register: by product key, then by description.
    EXPECT_EQ(scalar("SELECT ProductID FROM docDocumentItemCFDiSAT WHERE ItemID = 1").toLong(), 502);
    EXPECT_EQ(scalar("SELECT ProductID FROM docDocumentItemCFDiSAT WHERE ItemID = 2").toLong(), 501);
    EXPECT_TRUE(scalar("SELECT ProductID FROM docDocumentItemCFDiSAT WHERE ItemID = 3").isNull());
    // The supplier invoice's lines: the known pair, the issuer's key, the issuer's description.
    EXPECT_EQ(byPair->ProductID, 501);
    EXPECT_EQ(byKey->ProductID, 502);
    EXPECT_EQ(byDescription->ProductID, 501);
    EXPECT_EQ(unknown->ProductID, 0);
    EXPECT_EQ(untouched->ProductID, 0);

    // Once this line has a product the result turns false, although the customer's line and
    // register row 3 are still without one: neither of them counts for the answer.
    unknown->ProductID = 7;
    EXPECT_FALSE(docs.ProductosSinID());
}

// Lines that repeat an issuer's key or description all take the product of the issuer's first
// register line with that text and a product, however many earlier lines are still without one;
// a pair of description and key that names two supplier's products takes the first of them.
TEST_F(ReceivedCfdi, RepeatedKeysTakeTheIssuersFirstRegisteredProduct) {
    exec("INSERT INTO docDocumentCFDiSAT (DocSATID, RFCEmisor) VALUES (2, 'PRO010101AAA'), (3, 'OTR020202BBB')");
    // For R-1 the first row with a product is 11, so 509 is expected even though row 12 holds the
    // lower 503. Row 13 belongs to the other issuer and may serve that issuer's lines alone. For
    // key A the expected product is 506 from row 21, not 507 from row 20, so row order does not
    // settle that pair.
    exec(
        "INSERT INTO docDocumentItemCFDiSAT (ItemID, DocSATID, NoIdentificacion, Descripcion, ProductID) VALUES "
        "(10, 2, 'R-1', 'Rueda', 0), (11, 2, 'R-1', 'Rueda', 509), (12, 2, 'R-1', 'Rueda', 503), "
        "(13, 3, 'R-1', 'Rueda', 505), (14, 2, 'S-1', 'Rueda chica', 0), (15, 2, 'R-1', 'Rueda', 0), "
        "(20, 2, 'A', 'Aceite d''oliva', 507), (21, 2, 'A', 'Aceite d''oliva', 506)");
    model::clsDocuments docs;
    auto first = invoice(docs, 5, 2);
    // Type 10 with recipient 0 is filled in the same way as type 5 with recipient 2.
    auto second = invoice(docs, 10, 0);
    auto other = invoice(docs, 10, 0);
    other->RFCEmisor = "OTR020202BBB";
    // The raw pointers stay valid because first, second and other own their documents for the
    // whole test. A key that differs in case still matches, an unknown description falls back on
    // the key, an empty key falls back on the description, and S-1 stays at 0 because its one row
    // has no product.
    struct Case {
        model::clsDocument* doc;
        const char* description;
        const char* productKey;
        std::int32_t product;
    } const cases[] = {
        {first.get(), "Rueda", "R-1", 509},        {first.get(), "Otra", "R-1", 509},
        {first.get(), "Otra", "r-1", 509},         {first.get(), "Rueda", "", 509},
        {first.get(), "Rueda chica", "S-1", 0},    {second.get(), "Rueda", "R-1", 509},
        {second.get(), "Rueda", "", 509},          {other.get(), "Rueda", "R-1", 505},
        {other.get(), "Rueda", "", 505},           {second.get(), "Rueda chica", "S-1", 0},
        {first.get(), "Aceite d'oliva", "A", 506}, {second.get(), "Aceite d'oliva", "A", 506},
    };
    // Kept in the order of cases, so that one index finds both a line and its expected product.
    std::vector<std::shared_ptr<model::clsDocumentItem>> lines;
    for (const Case& c : cases) lines.push_back(line(*c.doc, c.description, c.productKey));

    EXPECT_TRUE(docs.ProductosSinID());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i]->ProductID, cases[i].product)
            << i << ": " << cases[i].description << " / " << cases[i].productKey;
}

TEST_F(ReceivedCfdi, SupplierInvoicesLinkedToOpenPurchaseOrders) {
    exec(
        "INSERT INTO docDocument (DocumentID, DocumentTypeID, DocRecipientID, OwnedBusinessEntityID, "
        "BusinessEntityID, FolioPrefix, Folio, Title) VALUES "
        "(700, 40, 2, 1, 60, 'OC', '1', 'Aceites'), "
        "(701, 40, 2, 1, 60, 'OC', '2', 'Ya facturada'), "
        "(702, 5, 2, 1, 60, 'F', '9', NULL)");
    // An invoice that names 701 as its source takes that order off the offer, which leaves 700 as
    // the only open one.
    exec("UPDATE docDocument SET SourceDocumentID = 701 WHERE DocumentID = 702");

    struct Seen {
        std::string caption;
        std::vector<std::string> rows;
    };
    std::vector<Seen> seen;
    bool cancel = false;
    // Held in an optional so that the service can be withdrawn before the test ends.
    std::optional<document::ScopedService<model::OrderChooserService>> chooser;
    // The lambda captures by reference: setting cancel later changes the answers of the chooser
    // already installed.
    chooser.emplace(std::make_shared<testsupport::OrderChooserFn>([&](const model::OrderChooserRequest& r) {
        Seen s{r.FormCaption, {}};
        for (; !r.rst->eof(); r.rst->MoveNext())
            s.rows.push_back(r.rst->value("DocumentID").toString() + ":" + r.rst->value("DocumentNumber").toString());
        seen.push_back(s);
        model::OrderChooserAnswer a;
        a.Cancelled = cancel;
        a.DocumentID = 700;
        return a;
    }));

    model::clsDocuments docs;
    auto first = invoice(docs, 5, 2);
    first->UUID = "AAA-1";
    auto noSupplier = invoice(docs, 5, 2);
    noSupplier->BusinessEntityID = 0;
    auto otherSupplier = invoice(docs, 5, 2);
    otherSupplier->BusinessEntityID = 61;  // no open orders: passed over
    EXPECT_TRUE(docs.AsignarDocAOrdenDecompra());
    // The documents without a supplier and without open orders are skipped without a question, and
    // neither turns the result false.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "UUID AAA-1");
    EXPECT_EQ(seen[0].rows, (std::vector<std::string>{"700:OC1 Aceites"}));
    EXPECT_EQ(first->SourceDocumentID, 700);
    EXPECT_EQ(noSupplier->SourceDocumentID, 0);

    // A cancelled choice stops at that document.
    cancel = true;
    // Order 700 is still offered after the link made above. The cancelled answer for the first
    // document brings the total to two questions, so the second document was not asked about.
    model::clsDocuments more;
    auto a = invoice(more, 5, 2);
    auto b = invoice(more, 5, 2);
    EXPECT_FALSE(more.AsignarDocAOrdenDecompra());
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(a->SourceDocumentID, 0);
    EXPECT_EQ(b->SourceDocumentID, 0);

    // Without the chooser, a document with orders to choose from fails to its caller.
    chooser.reset();
    try {
        more.AsignarDocAOrdenDecompra();
        // FAIL returns from the test without throwing an rt::Error, so the handler below cannot
        // swallow it.
        FAIL() << "expected an error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::CannotCreateObject);
    }
}
