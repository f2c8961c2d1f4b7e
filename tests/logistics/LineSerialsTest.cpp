// Serial numbers of document lines saved with the document: new lines' ids, the lines' serial
// text, a transfer's mirrors, and nothing at all for a module without serial numbers.
#include <memory>
#include <string>

#include "LineTrackingFixture.h"
#include "logistics/SaveSerialNumbers.h"
#include "logistics/clsSerialNumber.h"
#include "logistics/clsSerialNumbers.h"

namespace {

using logistics::clsSerialNumbers;

// Checks what the serial save leaves in docDocumentSerialNumber and in the line's NumSeries and
// SerialNumber columns. serialOf copies the line's id, negative while the line is new, so
// lines.Save must run before SaveSerialNumbers, which then moves the serials to the stored id.
// serialRows and lineText read the result back from the tables, not from the objects in memory.
class LineSerials : public LineTracking {
protected:
    // A serial captured in the dialog for a line (Quantity 0: the save gives the sign).
    std::shared_ptr<logistics::clsSerialNumber> serialOf(clsSerialNumbers& list, const model::clsDocumentItem& l,
                                                         const std::string& number, std::int32_t quantity = 0) {
        std::string key = "IDNew";
        auto s = list.Add(key);
        s->DocumentItemID = l.DocumentItemID;
        s->ProductID = l.ProductID;
        s->SerialNumber = number;
        s->Quantity = quantity;
        s->Dirty = true;
        return s;
    }
    // Ordering by depot first puts a transfer's outgoing rows ahead of its mirrors. Rows marked as
    // deleted are filtered out, so a test that expects them must count them itself.
    std::string serialRows(std::int32_t document) {
        return rows(
            "SELECT SerialNumber, DepotID, Quantity FROM docDocumentSerialNumber WHERE DocumentID = ? AND "
            "DeletedOn IS NULL ORDER BY DepotID, SerialNumber",
            {rt::Variant(document)});
    }
    // The column name is joined into the SQL because a parameter can only stand for a value.
    // IFNULL makes a null column and an empty one read the same.
    std::string lineText(const model::clsDocumentItem& l, const char* column) {
        return value(std::string("SELECT IFNULL(") + column + ", '') FROM docDocumentItem WHERE DocumentItemID = ?",
                     {rt::Variant(l.DocumentItemID)});
    }
};

TEST_F(LineSerials, SerialsOfANewLineTakeItsIdAndFormItsText) {
    logistics::TrackedDocument doc = opened(kReceptions);
    model::clsDocumentItems lines;
    auto l = line(lines, 4);
    l->SerialNumber = "texto libre";
    auto list = std::make_shared<clsSerialNumbers>();
    for (const char* number : {"A", "B", "C", "O'Brien-7"}) serialOf(*list, *l, number);
    // D is still written, which makes five rows below, but it appears neither in serialRows nor in
    // the line's text.
    serialOf(*list, *l, "D")->DeletedOn = rt::Variant("2025-06-10 00:00:00");  // removed in the dialog
    ASSERT_LT(l->DocumentItemID, 0);
    lines.Save(doc.ID);
    logistics::SaveSerialNumbers(doc, list, lines);
    EXPECT_EQ(serialRows(doc.ID), "A/1/1 B/1/1 C/1/1 O'Brien-7/1/1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentSerialNumber WHERE DocumentID = ? AND DocumentItemID = ? AND "
                    "CreatedBy = 7",
                    {rt::Variant(doc.ID), rt::Variant(l->DocumentItemID)}),
              5);
    EXPECT_EQ(lineText(*l, "NumSeries"), "A, B, C, O'Brien-7");
    // The free text typed on the line gives way to the list of serials in NumSeries.
    EXPECT_EQ(lineText(*l, "SerialNumber"), "");
    // A serial whose sign is already set keeps it.
    serialOf(*list, *l, "E", -1);
    logistics::SaveSerialNumbers(doc, list, lines);
    EXPECT_EQ(value("SELECT Quantity FROM docDocumentSerialNumber WHERE SerialNumber = 'E'"), "-1");
}

// Two serials at -1 in depot 1 must give two at 1 in depot 2, and still four rows after a second
// save. The line's text names each serial once, although each has two rows.
TEST_F(LineSerials, ATransferMirrorsEachSerialOnceAndListsItOnce) {
    logistics::TrackedDocument doc = opened(kTransfers);
    model::clsDocumentItems lines;
    auto l = line(lines, 2, 11, "Martillo");
    auto list = std::make_shared<clsSerialNumbers>();
    serialOf(*list, *l, "S1", -1);
    serialOf(*list, *l, "S2", -1);
    lines.Save(doc.ID);
    logistics::SaveSerialNumbers(doc, list, lines);
    EXPECT_EQ(serialRows(doc.ID), "S1/1/-1 S2/1/-1 S1/2/1 S2/2/1");
    logistics::SaveSerialNumbers(doc, list, lines);
    EXPECT_EQ(serialRows(doc.ID), "S1/1/-1 S2/1/-1 S1/2/1 S2/2/1");
    EXPECT_EQ(lineText(*l, "NumSeries"), "S1, S2");

    // Loaded again, with S2 taken off in the dialog: each serial once, S2 gone from both depots.
    auto loaded = std::make_shared<clsSerialNumbers>();
    loaded->Load(doc.ID);
    // Only the outgoing half of S2 is marked; the save has to take its mirror out of depot 2 by
    // itself, or the serial would remain in the destination.
    for (const auto& s : *loaded)
        if (s->SerialNumber == "S2" && s->Quantity < 0) {
            s->DeletedOn = rt::Variant("2025-06-11 00:00:00");
            s->Dirty = true;
        }
    logistics::SaveSerialNumbers(doc, loaded, lines);
    EXPECT_EQ(serialRows(doc.ID), "S1/1/-1 S1/2/1");
    EXPECT_EQ(lineText(*l, "NumSeries"), "S1");
}

// opened switches serial numbers on, so the test turns them off by hand. The free text must
// survive, since no list of serials replaces it.
TEST_F(LineSerials, AModuleWithoutSerialNumbersWritesNothing) {
    logistics::TrackedDocument doc = opened(kReceptions);
    doc.UseSerialNumber = false;
    model::clsDocumentItems lines;
    auto l = line(lines, 1);
    l->SerialNumber = "texto libre";
    auto list = std::make_shared<clsSerialNumbers>();
    serialOf(*list, *l, "A");
    lines.Save(doc.ID);
    logistics::SaveSerialNumbers(doc, list, lines);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentSerialNumber"), 0);
    EXPECT_EQ(lineText(*l, "SerialNumber"), "texto libre");
    EXPECT_EQ(lineText(*l, "NumSeries"), "");
}

}  // namespace
