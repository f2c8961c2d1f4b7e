// The rack status of a document's direction, from its live lines and rack rows.
#include <string>
#include <vector>

#include "LogisticsFixture.h"
#include "logistics/GetRackStatus.h"

namespace {

// Checks the status that GetRackStatus gives a document for one direction, with the rows it reads
// written straight to the tables. The fixture makes a document for each test, and line() and
// rack() add item and rack rows to it. Because both write to the same doc, rows pile up within a
// test, so the table-driven test has to clear both tables before each case.
class RackStatusDb : public LogisticsDb {
protected:
    std::int32_t doc = 0;
    void SetUp() override {
        LogisticsDb::SetUp();
        doc = document();
    }
    void line(std::int32_t product, double quantity, bool deleted = false) {
        exec(
            "INSERT INTO docDocumentItem (DocumentID, ProductID, ProductKey, Description, Quantity, DeletedOn) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {L(doc), L(product), rt::Variant("P" + std::to_string(product)),
             rt::Variant("Producto " + std::to_string(product)), rt::Variant(quantity),
             deleted ? rt::Variant("2024-05-01 00:00:00") : rt::Variant::null()});
    }
    void rack(std::int32_t product, double quantity) {
        exec("INSERT INTO docDocumentRack (DocumentID, ProductID, Quantity) VALUES (?, ?, ?)",
             {L(doc), L(product), rt::Variant(quantity)});
    }
};

struct Placed {
    std::int32_t product;
    double quantity;
};
struct RackCase {
    const char* name;
    std::vector<Placed> lines;
    std::vector<Placed> racks;
    std::int16_t sign;
    std::int16_t status;
};

TEST_F(RackStatusDb, StatusOfADirection) {
    const RackCase cases[] = {
        {"exact", {{10, 4}, {10, 6}}, {{10, 10}}, 1, 1},
        {"short", {{10, 4}, {10, 6}}, {{10, 6}}, 1, 2},
        {"over", {{10, 4}, {10, 6}}, {{10, 12}}, 1, 4},
        {"nothing placed", {{10, 4}, {10, 6}}, {}, 1, 3},
        {"product not on the document", {{10, 10}}, {{10, 10}, {11, 1}}, 1, 4},
        {"one over and one short", {{10, 10}, {11, 5}}, {{10, 12}, {11, 3}}, 1, 2},
        {"thirds add up within the tolerance", {{10, 10}}, {{10, 3.3333333}, {10, 3.3333333}, {10, 3.3333333}}, 1, 1},
        {"outgoing exact", {{10, -10}}, {{10, -10}}, -1, 1},
        {"outgoing less taken out", {{10, -10}}, {{10, -4}}, -1, 4},
        {"outgoing more taken out", {{10, -10}}, {{10, -12}}, -1, 2},
        {"outgoing rows do not count incoming", {{10, 10}}, {{10, -10}}, 1, 3},
        {"no live lines and no rows", {}, {}, 1, 3},
        {"no live lines but rows", {}, {{10, 5}}, 1, 4},
    };
    for (const RackCase& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM docDocumentRack");
        for (const Placed& l : c.lines) line(l.product, l.quantity);
        for (const Placed& r : c.racks) rack(r.product, r.quantity);
        EXPECT_EQ(logistics::GetRackStatus(doc, c.sign), c.status);
    }
}

TEST_F(RackStatusDb, DeletedLinesAndOtherDocumentsAreLeftOut) {
    line(10, 10);
    // Counting this line would make 15 against 10 placed, status 2; counting the other document's
    // 7 would make 17 against 10, status 4.
    line(10, 5, true);
    rack(10, 10);
    exec("INSERT INTO docDocumentRack (DocumentID, ProductID, Quantity) VALUES (?, 10, 7)", {L(doc + 1)});
    EXPECT_EQ(logistics::GetRackStatus(doc, 1), 1);
}

}  // namespace
