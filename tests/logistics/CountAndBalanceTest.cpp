// An inventory count's lines turned into differences against the depot's stock, the kardex rows
// of cancelled and deleted documents marked, and the balance check of type 43.
#include <string>
#include <vector>

#include "LineTrackingFixture.h"
#include "logistics/CalculateInventoryDifferences.h"
#include "logistics/ValidateBalancePerProduct.h"

namespace {

// Checks two rules on document lines: a count's quantities become counted less present stock, and
// a balanced document's quantities add up to zero. The first test builds stock movements through
// kardex(), runs the calculation over a table of lines and then looks at both the lines and the
// movement rows it marked. The second runs on the base fixture, switching one stored setting per
// case and reading the outcome from the return value and the messages.
class CountLines : public LineTracking {
protected:
    // Leaves the Cancelled column unset, so a mark found later was put there by the calculation.
    void kardex(std::int32_t document, std::int32_t product, std::int32_t depot, double quantity, const char* date) {
        exec(
            "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity, DateTransaction) VALUES (?, ?, ?, "
            "?, ?)",
            {rt::Variant(document), rt::Variant(product), rt::Variant(depot), rt::Variant(quantity),
             rt::Variant(date)});
    }
};

TEST_F(CountLines, EachLineCarriesTheCountedQuantityLessThePresentStock) {
    // Of the movements that follow, only these 10 units count as the present stock of product 10
    // in the count's depot.
    const std::int32_t reception = stored(kReceptions, "2025-06-01 00:00:00");
    kardex(reception, kProduct, kA, 10, "2025-06-01 00:00:00");
    kardex(reception, kProduct, kB, 7, "2025-06-01 00:00:00");  // another depot
    const std::int32_t later = stored(kReceptions, "2025-07-01 00:00:00");
    kardex(later, kProduct, kA, 100, "2025-07-01 00:00:00");  // after the count's date
    const std::int32_t cancelled = stored(kReceptions, "2025-06-02 00:00:00");
    // Only the document is cancelled here; its movement row is stored unmarked, and the
    // calculation has to notice.
    exec("UPDATE docDocument SET CancelledOn = '2025-06-03 00:00:00' WHERE DocumentID = ?", {rt::Variant(cancelled)});
    kardex(cancelled, kProduct, kA, 20, "2025-06-02 00:00:00");
    const std::int32_t deleted = stored(kReceptions, "2025-06-02 00:00:00");
    exec("UPDATE docDocument SET DeletedOn = '2025-06-03 00:00:00' WHERE DocumentID = ?", {rt::Variant(deleted)});
    kardex(deleted, kProduct, kA, 30, "2025-06-02 00:00:00");

    logistics::TrackedDocument doc = opened(kCounts);
    // Including it would make the stock 60 and turn the first case from -3 into -53.
    kardex(doc.ID, kProduct, kA, 50, "2025-06-10 00:00:00");  // the count's own movement of an earlier save
    struct Case {
        std::int32_t product;
        double counted;
        double before;
        double quantity;
        bool dirty;
    };
    // With a stock of 10, counting 7 gives -3, 12 gives 2 and 10 gives 0. The third line already
    // held 0 and stays unchanged, while the fourth goes from 5 to 0 and so becomes dirty. Product
    // 11 has a stock of 0, so its 4 remain 4.
    const Case cases[] = {
        {kProduct, 7, 0, -3, true}, {kProduct, 12, 0, 2, true}, {kProduct, 10, 0, 0, false},
        {kProduct, 10, 5, 0, true}, {11, 4, 0, 4, true},  // no movement in the depot
        {0, 3, 3, 3, false},                              // a line without product
    };
    model::clsDocumentItems lines;
    for (const Case& c : cases) {
        auto l = line(lines, c.before, c.product);
        l->QuantityInventory = c.counted;
        // Starts from the opposite of the expected flag, so the calculation has to both set it and
        // clear it; a flag left alone fails.
        l->isDirty = !c.dirty;
    }
    logistics::CalculateInventoryDifferences(doc, lines);
    int i = 0;
    for (const auto& l : lines) {
        // The index moves on as the case is read, so the failure messages number the lines from 1.
        const Case& c = cases[i++];
        EXPECT_DOUBLE_EQ(l->Quantity, c.quantity) << "line " << i;
        EXPECT_EQ(l->isDirty, c.dirty) << "line " << i;
    }
    // The full list is compared, which also shows that the later reception and the count's own
    // movement stay unmarked.
    EXPECT_EQ(rows("SELECT DocumentID, Cancelled FROM orgProductKardex WHERE Cancelled <> 0 ORDER BY DocumentID"),
              std::to_string(cancelled) + "/True " + std::to_string(deleted) + "/True");

    // A depot is a precondition: without one the calculation throws instead of treating the stock
    // as zero.
    doc.DepotFrom.reset();
    EXPECT_THROW(logistics::CalculateInventoryDifferences(doc, lines), std::exception);
}

TEST_F(LineTracking, BalancedDocumentsAddUpToZero) {
    struct Line {
        std::int32_t product;
        const char* description;
        double quantity;
    };
    struct Case {
        const char* name;
        const char* perProduct;
        std::vector<Line> lines;
        bool balanced;
        const char* message;
    };
    const char* perProductMessage = "La suma de productos debe ser igual a cero.\r\n\r\nEl producto ";
    // 5 and -3 leave 2, so the first case fails. Cemento 5 and Arena -5 cancel out overall but not
    // per product. In binary floating point 0.1 + 0.2 - 0.3 is not exactly 0, so a strict
    // comparison would reject the tolerance cases. An empty setting behaves like "0".
    const Case cases[] = {
        {"all lines, unbalanced",
         "0",
         {{10, "Cemento", 5}, {11, "Arena", -3}},
         false,
         "La suma de las cantidades debe ser igual a cero."},
        {"all lines, balanced across products", "", {{10, "Cemento", 5}, {11, "Arena", -5}}, true, ""},
        {"per product names the first product",
         "1",
         {{10, "Cemento", 5}, {11, "Arena", -5}},
         false,
         "Cemento no cumple esta condición"},
        {"descriptions grouped without regard to case", "1", {{0, "tornillo", 2}, {0, "TORNILLO", -2}}, true, ""},
        {"different descriptions are groups of their own",
         "1",
         {{0, "tornillo", 2}, {0, "clavo", -2}},
         false,
         "tornillo no cumple esta condición"},
        {"sums within the tolerance", "0", {{10, "Cemento", 0.1}, {10, "Cemento", 0.2}, {11, "Arena", -0.3}}, true, ""},
        {"per product within the tolerance",
         "1",
         {{10, "Cemento", 0.1}, {10, "Cemento", 0.2}, {10, "Cemento", -0.3}},
         true,
         ""},
    };
    for (const Case& c : cases) {
        eng->SaveDefaultValue("CheckBalancePerProduct", rt::Variant(c.perProduct));
        model::clsDocumentItems lines;
        for (const Line& l : c.lines) line(lines, l.quantity, l.product, l.description);
        // Messages add up across the cases, so each one is measured from here: none more when
        // balanced, exactly one when not.
        const std::size_t before = messages.count();
        EXPECT_EQ(logistics::ValidateBalancePerProduct(lines), c.balanced) << c.name;
        if (c.balanced) {
            EXPECT_EQ(messages.count(), before) << c.name;
            continue;
        }
        ASSERT_EQ(messages.count(), before + 1) << c.name;
        const std::string& shown = messages.last().text;
        EXPECT_NE(shown.find(c.message), std::string::npos) << c.name << ": " << shown;
        // Wrapping the literal in std::string compares text; two char pointers would compare
        // addresses. rfind with position 0 tests whether the message starts with the prefix.
        if (c.perProduct == std::string("1")) {
            EXPECT_EQ(shown.rfind(perProductMessage, 0), 0u) << c.name;
        }
        EXPECT_EQ(messages.last().title, "Documento") << c.name;
    }
}

}  // namespace
