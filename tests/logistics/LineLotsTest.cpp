// Lots of document lines: the editor's collection loaded by document kind, and the lot save step:
// lot texts, a transfer's mirrors, a count's stock taken back, automatic lots first expiry first.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LineTrackingFixture.h"
#include "logistics/LoadLots.h"
#include "logistics/OpenLot.h"
#include "logistics/SaveLots.h"
#include "logistics/clsSerialNumber.h"
#include "logistics/clsSerialNumbers.h"

namespace {

using logistics::clsLots;

// Runs the lot load, the lot save and the offer of lots and serials on a small database, then
// compares stored rows, the line's text and the editor's collection. Quantities carry the
// direction: negative leaves a depot, positive enters it. A new line has a negative id that its
// lots copy, so the save tests store the lines first and the lots second, when the real id is
// known. SaveLots returns a text that is empty unless automatic lots fall short of a line.
struct LotSpec {
    const char* lot;
    double quantity;
    const char* expiry = "";
    bool deleted = false;
};

// The same four rows are read under several kinds, set by hand on the document. Z (quantity 0) and
// the deleted Q come back in no case; recipient 4 keeps only the negative M, the count only the
// positive L. Coef depends on the type too: for recipient 1, type 4 gives 1 and type 5 gives -1.
TEST_F(LineTracking, LoadedLotsKeepTheRowsOfTheDocumentsKindWithItsSign) {
    const std::int32_t d = stored(kSales);
    lot({d, kProduct, "L", "", kA, 3});
    lot({d, kProduct, "M", "", kA, -2});
    lot({d, kProduct, "Z", "", kA, 0});
    lot({d, kProduct, "Q", "", kA, -1, true});
    struct Case {
        const char* name;
        std::int16_t recipient;
        std::int32_t type;
        const char* rows;
        int coef;
    };
    const Case cases[] = {
        {"customer document of type 4", 1, 4, "L:3 M:-2", 1}, {"customer sale", 1, 5, "L:3 M:-2", -1},
        {"supplier reception", 2, 3, "L:3 M:-2", 1},          {"transfer between two depots", 4, 17, "M:-2", -1},
        {"inventory count of one depot", 3, 19, "L:3", 1},
    };
    for (const Case& c : cases) {
        logistics::TrackedDocument doc;
        doc.ID = d;
        doc.DocRecipient = c.recipient;
        doc.DocumentTypeID = c.type;
        doc.UseLot = true;
        std::shared_ptr<clsLots> lots;
        logistics::LoadLots(lots, doc);
        ASSERT_TRUE(lots) << c.name;
        EXPECT_EQ(sorted(*lots, [](const logistics::clsLot& r) { return r.Lot + ":" + number(r.Quantity); }), c.rows)
            << c.name;
        for (const auto& r : *lots) EXPECT_EQ(r->Coef, c.coef) << c.name;
    }
}

// With UseLot off the caller's pointer must stay the very same object, unsaved lots included. With
// it on, even ID 0 replaces the pointer by a new empty collection; `before` keeps the old one
// alive, so the two addresses cannot coincide.
TEST_F(LineTracking, WithoutLotsTheCollectionStaysAndANewDocumentStartsEmpty) {
    auto before = std::make_shared<clsLots>();
    std::string key = "IDNew";
    before->Add(key)->Lot = "kept";
    logistics::TrackedDocument doc;
    doc.ID = stored(kSales);
    lot({doc.ID, kProduct, "L", "", kA, -3});
    std::shared_ptr<clsLots> lots = before;
    logistics::LoadLots(lots, doc);  // UseLot off
    EXPECT_EQ(lots, before);
    EXPECT_EQ(lots->Count(), 1);
    doc.UseLot = true;
    doc.ID = 0;
    logistics::LoadLots(lots, doc);
    EXPECT_NE(lots, before);
    EXPECT_EQ(lots->Count(), 0);
}

// The quantity loses its sign and is left out when it is one: -1 gives "A1", -2.5 gives "2.5xA1".
// The default "1" drops the expiry from the text only; the line's ExpirationDate still takes the
// earliest date, 2025-01-31 even when the lot of 2025-03-01 comes first.
TEST_F(LineTracking, EachLineTellsItsLotsInItsText) {
    struct Case {
        const char* name;
        std::vector<LotSpec> lots;
        const char* omitExpiry;
        const char* text;
        const char* expiry;
    };
    const Case cases[] = {
        {"one unit without expiry", {{"A1", -1}}, "0", "A1", "Null"},
        {"two and a half units", {{"A1", -2.5}}, "0", "2.5xA1", "Null"},
        {"an expiry and a second lot",
         {{"A1", -3, "2025-01-31"}, {"B7", -1}},
         "0",
         "3xA1 Exp.31-ene-25, B7",
         "2025-01-31"},
        {"expiries left out by the default", {{"A1", -3, "2025-01-31"}, {"B7", -1}}, "1", "3xA1, B7", "2025-01-31"},
        {"the earliest expiry goes to the line",
         {{"B7", -1, "2025-03-01"}, {"A1", -3, "2025-01-31"}},
         "1",
         "B7, 3xA1",
         "2025-01-31"},
        {"a deleted lot is left out", {{"A1", -3}, {"B7", -1, "", true}}, "0", "3xA1", "Null"},
    };
    for (const Case& c : cases) {
        eng->SaveDefaultValue("OmitirFechaDeCaducidadAlImprimir", rt::Variant(c.omitExpiry));
        logistics::TrackedDocument doc = opened(kSales);
        model::clsDocumentItems lines;
        auto l = line(lines, 4);
        auto lots = std::make_shared<clsLots>();
        for (const LotSpec& s : c.lots) {
            auto r = captured(*lots, *l, s.lot, s.quantity, s.expiry);
            if (s.deleted) r->DeletedOn = rt::Variant("2025-06-10 00:00:00");
        }
        // This replaces the line's negative id by the stored one. `l` is shared with the
        // collection, so the queries below read the new id, while the lots still hold the old one
        // until SaveLots moves them.
        lines.Save(doc.ID);
        EXPECT_EQ(logistics::SaveLots(doc, lots, lines), "") << c.name;
        EXPECT_EQ(
            value("SELECT NumLotes FROM docDocumentItem WHERE DocumentItemID = ?", {rt::Variant(l->DocumentItemID)}),
            c.text)
            << c.name;
        EXPECT_EQ(value("SELECT substr(ExpirationDate, 1, 10) FROM docDocumentItem WHERE DocumentItemID = ?",
                        {rt::Variant(l->DocumentItemID)}),
                  c.expiry)
            << c.name;
        // Every lot now points at the saved line.
        EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentLot WHERE DocumentID = ? AND DocumentItemID = ?",
                        {rt::Variant(doc.ID), rt::Variant(l->DocumentItemID)}),
                  static_cast<int>(c.lots.size()))
            << c.name;
    }
}

// A lot on offer shares the collection with the captured ones and is told apart by having no line
// and no product. If it were written, the 6 units of P would become a movement nobody captured.
TEST_F(LineTracking, LotsOnOfferInTheCollectionAreNotWrittenAsTheDocumentsLots) {
    logistics::TrackedDocument doc = opened(kSales);
    model::clsDocumentItems lines;
    auto l = line(lines, 2);
    auto lots = std::make_shared<clsLots>();
    captured(*lots, *l, "L", -2);
    std::string key = "L-2025-01-31";
    auto offered = lots->Add(key);  // as the Lot cell's list holds them: no line, no product
    offered->Lot = "P";
    offered->Quantity = 6;
    lines.Save(doc.ID);
    logistics::SaveLots(doc, lots, lines);
    EXPECT_EQ(lotRows(doc.ID), "L@1:-2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentLot WHERE Lot = 'P'"), 0);
}

// Each outgoing row needs an equal incoming one in DepotTo: -5 in depot 1 gives 5 in depot 2, with
// the same expiry. Repeating the save must neither add a second mirror nor turn the line's text
// into "5xL, 5xL".
TEST_F(LineTracking, ATransferMirrorsEachOutgoingLotOnceInTheDestination) {
    eng->SaveDefaultValue("OmitirFechaDeCaducidadAlImprimir", rt::Variant("1"));
    logistics::TrackedDocument doc = opened(kTransfers);
    model::clsDocumentItems lines;
    auto l = line(lines, 5);
    auto lots = std::make_shared<clsLots>();
    captured(*lots, *l, "L", -5, "2025-09-30");
    lines.Save(doc.ID);
    logistics::SaveLots(doc, lots, lines);
    EXPECT_EQ(lotRows(doc.ID), "L@1:-5 L@2:5");
    // Saved again while open, and again after a load: still one mirror, and the line's text stays.
    logistics::SaveLots(doc, lots, lines);
    EXPECT_EQ(lotRows(doc.ID), "L@1:-5 L@2:5");
    EXPECT_EQ(value("SELECT NumLotes FROM docDocumentItem WHERE DocumentItemID = ?", {rt::Variant(l->DocumentItemID)}),
              "5xL");
    // The table holds two rows here, but a transfer loads only the negative one. A mirror loaded
    // as a lot of its own would be open to being mirrored again by the next save.
    logistics::LoadLots(lots, doc);
    EXPECT_EQ(lots->Count(), 1);
    logistics::SaveLots(doc, lots, lines);
    EXPECT_EQ(lotRows(doc.ID), "L@1:-5 L@2:5");
    EXPECT_EQ(value("SELECT substr(ExpirationDate, 1, 10) FROM docDocumentLot WHERE DocumentID = ? AND DepotID = 2",
                    {rt::Variant(doc.ID)}),
              "2025-09-30");
}

// The count cancels the stock found at its date and then adds what was counted. Depot A held 3 of
// L and 2 of M, so -3 and -2 are written beside the counted 4, which leaves L at 4 and M at 0. The
// second save must not take its own earlier rows for stock.
TEST_F(LineTracking, ACountTakesTheDepotsLotStockBackOncePerProduct) {
    const std::int32_t reception = stored(kReceptions, "2025-06-01 00:00:00");
    stock(reception, "L", 3);
    stock(reception, "M", 2);
    stock(reception, "M", 5, kB);  // another depot
    const std::int32_t later = stored(kReceptions, "2025-07-01 00:00:00");
    stock(later, "L", 9);  // after the count's date
    logistics::TrackedDocument doc = opened(kCounts);
    model::clsDocumentItems lines;
    auto first = line(lines, 4);
    // Stock is taken back by product, not by line; done per line, L's -3 and M's -2 would be
    // written twice.
    line(lines, 0);  // the same product on a second line
    auto lots = std::make_shared<clsLots>();
    captured(*lots, *first, "L", 4);
    lines.Save(doc.ID);
    logistics::SaveLots(doc, lots, lines);
    EXPECT_EQ(lotRows(doc.ID), "L@1:-3 L@1:4 M@1:-2");
    logistics::SaveLots(doc, lots, lines);
    EXPECT_EQ(lotRows(doc.ID), "L@1:-3 L@1:4 M@1:-2");
}

// Candidates are used up by expiry until the line is covered: 10 units take all 6 of P and 4 of
// Q's 8. An expired lot still counts. Captured lots stay if they cover the line, even when another
// expires earlier, or if there is no candidate; otherwise they are replaced. A negative line
// quantity gives positive lot rows.
TEST_F(LineTracking, AutomaticLotsCoverCustomerLinesFirstExpiryFirst) {
    eng->SaveDefaultValue("UseLotAutomatic", rt::Variant("1"));
    eng->SaveDefaultValue("OmitirFechaDeCaducidadAlImprimir", rt::Variant("1"));
    struct Stock {
        const char* lot;
        double quantity;
        std::int32_t depot;
        const char* expiry;
    };
    struct Case {
        const char* name;
        std::int32_t module;
        std::vector<Stock> stockRows;
        double quantity;
        std::vector<LotSpec> capturedLots;
        bool mustBeDelivered;
        const char* rows;
        const char* text;
        const char* shortfall;  // "" for none
    };
    // The first case lists Q before P, so that insertion order cannot pass for expiry order.
    const Stock p6{"P", 6, kA, "2025-01-01"}, q8{"Q", 8, kA, "2025-02-01"};
    const Case cases[] = {
        {"first expiry first", 22, {q8, p6}, 10, {}, false, "P@1:-6 Q@1:-4", "6xP, 4xQ", ""},
        {"expired lots and a short stock",
         22,
         {{"P", 3, kA, "2020-01-01"}, {"Q", 4, kA, "2025-02-01"}},
         10,
         {},
         false,
         "P@1:-3 Q@1:-4",
         "3xP, 4xQ",
         "3 de 10"},
        {"another depot's lot is no candidate",
         22,
         {{"P", 6, kB, "2025-01-01"}, q8},
         10,
         {},
         false,
         "Q@1:-8",
         "8xQ",
         "2 de 10"},
        {"no candidate keeps the earlier rows", 22, {}, 5, {{"R", -2}}, false, "R@1:-2", "2xR", "3 de 5"},
        {"captured lots that cover the line stay", 22, {p6, q8}, 5, {{"Q", -5}}, false, "Q@1:-5", "5xQ", ""},
        {"handwritten lots that do not cover are replaced", 22, {p6, q8}, 5, {{"Q", -2}}, false, "P@1:-5", "5xP", ""},
        {"a line still to deliver", 22, {p6}, 5, {}, true, "", "", ""},
        {"a supplier document", kReceptions, {p6}, 5, {}, false, "", "", ""},
        {"a line coming back", 22, {p6, q8}, -3, {}, false, "P@1:3", "3xP", ""},
    };
    for (const Case& c : cases) {
        const std::int32_t reception = stored(kReceptions, "2025-05-01 00:00:00");
        for (const Stock& s : c.stockRows) stock(reception, s.lot, s.quantity, s.depot, s.expiry);
        logistics::TrackedDocument doc = opened(c.module);
        model::clsDocumentItems lines;
        auto l = line(lines, c.quantity);
        l->MustBeDelivered = c.mustBeDelivered;
        auto lots = std::make_shared<clsLots>();
        for (const LotSpec& s : c.capturedLots) captured(*lots, *l, s.lot, s.quantity);
        lines.Save(doc.ID);
        const std::string shortfall = logistics::SaveLots(doc, lots, lines);
        EXPECT_EQ(lotRows(doc.ID), c.rows) << c.name;
        EXPECT_EQ(value("SELECT IFNULL(NumLotes, '') FROM docDocumentItem WHERE DocumentItemID = ?",
                        {rt::Variant(l->DocumentItemID)}),
                  c.text)
            << c.name;
        // Only the figures are compared, missing units first and the line's quantity second: 3 + 4
        // units against 10 gives "3 de 10".
        if (*c.shortfall) {
            EXPECT_NE(shortfall.find(c.shortfall), std::string::npos) << c.name << ": " << shortfall;
        } else {
            EXPECT_EQ(shortfall, "") << c.name;
        }
        // The collection holds what is stored.
        double held = 0;
        // Replaced lots must leave the collection as well as the table: with Q's -2 replaced by
        // P's -5 the sum is -5, and a leftover Q would make it -7.
        for (const auto& r : *lots) held += r->Quantity;
        EXPECT_DOUBLE_EQ(held,
                         rt::CDbl(scalar("SELECT IFNULL(SUM(Quantity), 0) FROM docDocumentLot WHERE DocumentID = ?",
                                         {rt::Variant(doc.ID)})))
            << c.name;
        // Without this, what one case leaves in stock, such as 4 of Q after the first, would be a
        // candidate in the next.
        exec("DELETE FROM docDocumentLot");
    }
}

}  // namespace

namespace {

// For a line going out, lots come from the chosen depot less what the open editor holds: 6 of L
// minus 2 gives 4. A negative quantity ignores both the depot and the held lots, hence L:6 and
// M:4. Serials do not look at the quantity, and prefer Depot to DepotFrom where lots of recipient
// 3 use DepotFrom.
TEST_F(LineTracking, TheLotsAndSerialsOnOfferFollowTheDepotAndTheLinesDirection) {
    const std::int32_t reception = stored(kReceptions, "2025-06-01 00:00:00");
    stock(reception, "L", 6, kA);
    stock(reception, "M", 4, kB);
    serial(reception, kProduct, "S1", kA, 1);
    serial(reception, kProduct, "S2", kB, 1);
    clsLots held;  // the editor's lots: 2 of L already taken by a line of the open document
    std::string key = "IDNew";
    auto taken = held.Add(key);
    taken->ProductID = kProduct;
    taken->Lot = "L";
    taken->Quantity = -2;
    struct Case {
        const char* name;
        std::int16_t recipient;
        std::optional<std::int32_t> depot, depotFrom;
        double quantity;
        const char* lots;
        const char* serials;
    };
    const Case cases[] = {
        {"no depot chosen: every depot", 1, std::nullopt, std::nullopt, 3, "L:4 M:4", "S1 S2"},
        {"the document's depot", 1, kA, std::nullopt, 3, "L:4", "S1"},
        {"a line going back: every lot ever booked", 1, kA, std::nullopt, -3, "L:6 M:4", "S1"},
        {"one depot: the source depot", 3, std::nullopt, kB, 3, "M:4", "S2"},
        {"cboDepot wins for serials", 3, kA, kB, 3, "M:4", "S1"},
    };
    for (const Case& c : cases) {
        logistics::TrackedDocument doc;
        // A fresh document has no stored lots of its own, so the 2 units held in the editor are
        // the only correction to the stock.
        doc.ID = stored(kSales);
        doc.DocRecipient = c.recipient;
        doc.Depot = c.depot;
        doc.DepotFrom = c.depotFrom;
        clsLots offered;
        logistics::loadLotsOnOffer(offered, &held, doc, kProduct, c.quantity);
        EXPECT_EQ(sorted(offered, [](const logistics::clsLot& r) { return r.Lot + ":" + number(r.Quantity); }), c.lots)
            << c.name;
        logistics::clsSerialNumbers serials;
        logistics::loadSerialsOnOffer(serials, doc, kProduct);
        EXPECT_EQ(sorted(serials, [](const logistics::clsSerialNumber& r) { return r.SerialNumber; }), c.serials)
            << c.name;
    }
}

}  // namespace
