// The status records a save writes: the extra-status history row and the stored rack status.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "editor/StatusRecords.h"
#include "runtime/Convert.h"

namespace {

// Checks that storing a rack status combines the answers of one or two sides into a single value
// on the document's row, and that each extra-status change leaves its own history row. Both tests
// start from two documents with rack status 0: document 6 is the one written, and document 5 is
// there to show that nothing else changes. Results are read back from the database as well as from
// the return value.
class StatusRecords : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        exec("INSERT INTO docDocument (DocumentID, StatusRackID) VALUES (5, 0), (6, 0)");
    }
    std::int32_t storedRack(std::int32_t id) {
        return rt::CLng(scalar("SELECT StatusRackID FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)}));
    }
};

TEST_F(StatusRecords, TheRackStatusAsksTheOutgoingSideOnlyOfATwoDepotDocument) {
    struct Case {
        const char* what;
        std::int32_t recipient;
        // The answers the callback gives for each side; the customer case sets its outgoing side
        // to over, so asking that side by mistake would show in the result.
        std::int16_t incoming, outgoing;
        std::int16_t stored;
        // The sides in the order they must be asked, since the vectors are compared element by
        // element.
        std::vector<std::int16_t> asked;
    };
    const Case cases[] = {
        {"a customer document stores its one side",
         1,
         editor::kRackPartial,
         editor::kRackOver,
         editor::kRackPartial,
         {editor::kIncomingSide}},
        {"two depots, one side over",
         editor::kTwoDepotRecipient,
         editor::kRackPartial,
         editor::kRackOver,
         editor::kRackOver,
         {editor::kIncomingSide, editor::kOutgoingSide}},
        {"two depots, both complete",
         editor::kTwoDepotRecipient,
         editor::kRackComplete,
         editor::kRackComplete,
         editor::kRackComplete,
         {editor::kIncomingSide, editor::kOutgoingSide}},
        {"two depots, both none",
         editor::kTwoDepotRecipient,
         editor::kRackNone,
         editor::kRackNone,
         editor::kRackNone,
         {editor::kIncomingSide, editor::kOutgoingSide}},
        {"two depots, complete and none",
         editor::kTwoDepotRecipient,
         editor::kRackComplete,
         editor::kRackNone,
         editor::kRackPartial,
         {editor::kIncomingSide, editor::kOutgoingSide}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::int16_t> asked;
        // All cases write row 6 in turn, so each starts from the value the case before it stored.
        const std::int16_t stored = editor::storeRackStatus(*db, 6, c.recipient, [&](std::int16_t side) {
            asked.push_back(side);
            return side == editor::kIncomingSide ? c.incoming : c.outgoing;
        });
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(storedRack(6), c.stored);
        EXPECT_EQ(asked, c.asked);
    }
    EXPECT_EQ(storedRack(5), 0);  // only the document's own row
}

TEST_F(StatusRecords, AnExtraStatusChangeAddsOneDatedHistoryRowByTheUser) {
    editor::recordExtraStatus(*db, 6, 203, 7);
    // Status 0 is recorded like any other, so clearing the status adds a second row and leaves the
    // first in place.
    editor::recordExtraStatus(*db, 6, 0, 7);
    // Sorting by status descending puts 203 before 0, so the expected text does not rest on
    // insertion order.
    EXPECT_EQ(rt::CStr(scalar("SELECT GROUP_CONCAT(StatusExtraID || '/' || UserID) FROM "
                              "(SELECT * FROM docDocumentStatus WHERE DocumentID = 6 ORDER BY StatusExtraID DESC)")),
              "203/7,0/7");
    // 19 is the length of a date with its time, as in 2025-01-01 00:00:00; a bare date would give
    // 10.
    EXPECT_EQ(rt::CStr(scalar("SELECT LENGTH(MIN(DateStatus)) FROM docDocumentStatus")), "19");
}

}  // namespace
