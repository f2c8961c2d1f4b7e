// The document picker's search over a party's documents: the rules of each relation type, the
// bounds typed by the user (bound, so quotes and wildcards match literally), and the lists of
// relation types and document types.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RelationsFixture.h"
#include "cfdi/DocumentsToRelate.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace {

class PickerSearch : public RelationsDb {
protected:
    // The rows mostly differ from the base query in one or two respects, so a wrong result points
    // at the rule that failed. 23 and 29 sit on either side of the cent, 1160.004 and 1160.01; 22
    // and 25 carry wildcard characters in the UUID; 24, 26 and 28 must stay out of every search
    // for this party.
    void SetUp() override {
        RelationsDb::SetUp();
        add({.id = 21, .uuid = "AAAA-1111", .date = "2024-03-01 10:00:00"});
        add({.id = 22, .uuid = "BB%_-2222", .cancelled = true, .date = "2024-03-05 18:30:00"});
        add({.id = 23, .total = 1160.004, .uuid = "CCCC-3333", .cancelled = true, .prefix = "B"});
        add({.id = 24});  // not stamped
        add({.id = 25, .total = 999, .uuid = "DD[A-4444", .cancelled = true});
        add({.id = 26, .party = 4, .uuid = "EEEE-5555"});  // another party
        add({.id = 27, .type = 6, .uuid = "FFFF-6666"});   // a credit note
        add({.id = 28, .uuid = "GGGG-7777", .deleted = true});
        add({.id = 29, .total = 1160.01, .uuid = "HHHH-8888", .cancelled = true});
    }
    // The numbers are joined in the order returned, so each expected text checks the order as well
    // as the selection.
    std::string found(const cfdi::DocumentsToRelateQuery& q) {
        std::string out;
        for (const cfdi::RelatedDocumentRow& r : cfdi::SearchDocumentsToRelate(*db, q))
            out += (out.empty() ? "" : " ") + std::to_string(r.DocumentID);
        return out;
    }
    // The starting point of each case: party 3, document type 5 and a total of 1160, with no
    // bounds typed and the cancelled box left at its default.
    static cfdi::DocumentsToRelateQuery query(std::int16_t type) {
        cfdi::DocumentsToRelateQuery q;
        q.BusinessEntityID = 3;
        q.DocumentTypeID = 5;
        q.TipoRelacionID = type;
        q.Total = 1160;
        return q;
    }
};

struct SearchCase {
    const char* name;
    std::int16_t type;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*adjust)(cfdi::DocumentsToRelateQuery&);
    const char* ids;
};

// For types 1, 2 and 7 the box has no say and only live documents are listed. For type 4 it
// switches between live documents and cancelled ones of the same total. For type 3 a ticked box
// narrows the list to cancelled documents of any total, while a cleared one lists live and
// cancelled together.
const SearchCase kSearches[] = {
    {"credit note lists live stamped documents", 1, [](auto&) {}, "21"},
    {"debit note lists live stamped documents", 2, [](auto&) {}, "21"},
    {"advance lists live stamped documents", 7, [](auto&) {}, "21"},
    {"a ticked box does not bring cancelled ones to type 1", 1, [](auto& q) { q.Cancelado = true; }, "21"},
    {"substitution lists cancelled ones of the same total to the cent", 4, [](auto& q) { q.Cancelado = true; },
     "22 23"},
    {"substitution of a total with cents", 4,
     [](auto& q) {
         // 1160.0149 rounds to 1160.01 and so finds 29, while the 1160.004 of document 23 rounds
         // to 1160.00 and drops out.
         q.Cancelado = true;
         q.Total = 1160.0149;
     },
     "29"},
    {"substitution with the box cleared lists the live stamped ones", 4, [](auto&) {}, "21"},
    {"another type leaves the box to the user", 3, [](auto& q) { q.Cancelado = true; }, "22 23 25 29"},
    {"another type with the box cleared lists all stamped", 3, [](auto&) {}, "21 22 23 25 29"},
    {"credit notes only when asked", 7, [](auto& q) { q.DocumentTypeID = 6; }, "27"},
    {"documents already related are left out", 4,
     [](auto& q) {
         // Of the cancelled pair 22 and 23 only 23 is left. 21 is a live document, so listing it
         // changes nothing.
         q.Cancelado = true;
         q.AllreadyLoadedIDs = {22, 21};
     },
     "23"},
    {"part of a UUID", 3, [](auto& q) { q.UUID = "cc-33"; }, "23"},
    {"a percent sign in the UUID matches itself", 3, [](auto& q) { q.UUID = "%"; }, "22"},
    {"an underscore in the UUID matches itself", 3, [](auto& q) { q.UUID = "_-"; }, "22"},
    {"a bracket in the UUID matches itself", 3, [](auto& q) { q.UUID = "[A"; }, "25"},
    {"series", 3, [](auto& q) { q.Serie = "B"; }, "23"},
    {"series and folio", 3,
     [](auto& q) {
         // The series alone would match several documents; the folio narrows them to one.
         q.Serie = "F";
         q.Folio = "25";
     },
     "25"},
    {"an apostrophe in the series", 3, [](auto& q) { q.Serie = "F'"; }, ""},
    {"an apostrophe in the folio", 3, [](auto& q) { q.Folio = "2' OR '1'='1"; }, ""},
    {"an apostrophe in the UUID", 3, [](auto& q) { q.UUID = "A'"; }, ""},
    {"300 characters", 3,
     [](auto& q) {
         // Bounds far longer than any stored value must give an empty list, not an error.
         q.Folio = std::string(300, '9');
         q.UUID = std::string(300, 'A');
     },
     ""},
    {"from a date", 3, [](auto& q) { q.DateFrom = rt::DateSerial(2024, 3, 6); }, "23 25 29"},
    {"up to a date takes that whole day", 3, [](auto& q) { q.DateTo = rt::DateSerial(2024, 3, 5); }, "21 22"},
    {"no result", 1, [](auto& q) { q.BusinessEntityID = 9; }, ""},
};

TEST_F(PickerSearch, ByRelationTypeAndTypedBounds) {
    for (const SearchCase& c : kSearches) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so one case's bounds do not carry over to the next.
        cfdi::DocumentsToRelateQuery q = query(c.type);
        c.adjust(q);
        EXPECT_EQ(found(q), c.ids);
    }
}

TEST_F(PickerSearch, RowsCarryWhatTheListShows) {
    cfdi::DocumentsToRelateQuery q = query(4);
    q.Cancelado = true;
    const auto rows = cfdi::SearchDocumentsToRelate(*db, q);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].Cancelled);
    EXPECT_EQ(rows[0].DocumentTypeName, "Factura");
    EXPECT_EQ(rows[0].UUID, "BB%_-2222");
    // The stored total is 1160.004; the list shows it with a thousands separator and two decimals.
    EXPECT_EQ(rows[1].subItems()[5], "1,160.00");
}

TEST_F(PickerSearch, RelationTypesNeverOfferSix) {
    const auto names = [&](const char* ids) {
        std::string out;
        for (const auto& [id, name] : cfdi::RelationTypeEntries(*db, ids))
            out += (out.empty() ? "" : " ") + std::to_string(id);
        return out;
    };
    // The result is ordered by number, whatever the order of the list passed in.
    EXPECT_EQ(names("7,4"), "4 7");
    // Type 6 is dropped even when the caller asks for it by number.
    EXPECT_EQ(names("1,4,6,7"), "1 4 7");
    EXPECT_EQ(names(""), "");
    // The list of numbers is checked before use: anything beyond numbers and commas raises an
    // error instead of reaching the query as SQL.
    EXPECT_THROW(cfdi::RelationTypeEntries(*db, "4) OR (1=1"), rt::Error);
    // Here 6 is a document type, not a relation type, and is offered like any other.
    const auto types = cfdi::DocumentTypeEntries(*db, "6,5");
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].second, "Factura");  // by name
    EXPECT_EQ(types[1].first, 6);
}

TEST(LikePattern, EscapesTheWildcardsAndItsEscape) {
    // The backslash is the escape character, so it is doubled too; otherwise a typed backslash
    // would escape the character after it. The bracket passes unchanged, and the outer percent
    // signs make it a search for a part of the text.
    EXPECT_EQ(cfdi::containsPattern("a%b_c\\d[e"), "%a\\%b\\_c\\\\d[e%");
}

}  // namespace
