// Sales-rep commissions of a document, and what the partner commission pair adds beyond its own
// test: keys, Value by position and name, saves that keep other columns, deletion marks.
#include <gtest/gtest.h>

#include <string>

#include "ModelFixture.h"
#include "model/clsDocumentCommissionPartners.h"
#include "model/clsDocumentCommissions.h"
#include "runtime/Error.h"

using model::clsDocumentCommission;
using model::clsDocumentCommissionPartners;
using model::clsDocumentCommissions;

namespace {

// Checks sales-rep and partner commissions by acting through lists and records and then reading
// the table directly. The helper here writes a row past the model and gives back the highest id,
// which is the row just added. It also puts 55 in DestinationDocumentID, a column the record
// doesn't expose, so later tests can tell whether a save or a deletion mark disturbed it.
std::int32_t insertSalesRepCommission(engine::DataLayer& db, std::int32_t documentID, double amount) {
    db.ExecuteNonQuery(
        "INSERT INTO docDocumentCommission (DocumentID, ContactID, BusinessEntityID, CommissionPerc, Amount, "
        "CommissionTypeID, CreatedBy, DestinationDocumentID) VALUES (?, 3, 4, 2, ?, 1, 7, 55)",
        {L(documentID), rt::Variant(amount)});
    return db.ExecuteScalar("SELECT Max(DocumentCommissionID) FROM docDocumentCommission").toLong();
}

}  // namespace

TEST_F(ModelDb, SalesRepCommissionLoadReadsOnlyLiveRowsOfAPositiveId) {
    insertSalesRepCommission(*db, 5, 10);
    insertSalesRepCommission(*db, 5, 20);
    exec("UPDATE docDocumentCommission SET DeletedOn='2024-01-01 00:00:00' WHERE Amount=20");
    // Rows for documents 0 and -5 do exist, so the empty lists below show that Load refuses such
    // ids, not that it found no match.
    exec("INSERT INTO docDocumentCommission (DocumentID, Amount) VALUES (0, 1)");
    exec("INSERT INTO docDocumentCommission (DocumentID, Amount) VALUES (-5, 1)");

    for (std::int32_t id : {0, -5}) {
        SCOPED_TRACE(id);
        clsDocumentCommissions list;
        list.Load(id);
        EXPECT_EQ(list.Count(), 0);
    }
    clsDocumentCommissions list;
    list.Load(5);
    ASSERT_EQ(list.Count(), 1);
    auto row = list.Item(rt::Variant(1));
    EXPECT_EQ(row->Key, "ID" + std::to_string(row->DocumentCommissionID));
    EXPECT_EQ(row->ContactID, 3);
    EXPECT_EQ(row->CommissionTypeID, 1);
}

TEST_F(ModelDb, SalesRepCommissionNewKeysAndTheFreedOneReused) {
    clsDocumentCommissions list;
    std::string k1 = "IDNew";
    list.Add(k1);
    std::string k2 = "IDNew";
    list.Add(k2);
    EXPECT_EQ(k1, "ID-1");
    EXPECT_EQ(k2, "ID-2");
    // Removing ID-1 frees its number, and the next new key takes the lowest free one: ID-1 again,
    // not ID-3.
    list.Remove(rt::Variant("ID-1"));
    std::string k3 = "IDNew";
    auto again = list.Add(k3);
    EXPECT_EQ(k3, "ID-1");
    EXPECT_EQ(again->Key, "ID-1");
    // Add takes its key by reference and may rewrite it, so a literal won't do. A given key that
    // is already in the list throws instead of being renumbered.
    std::string dup = "ID-2";
    EXPECT_THROW(list.Add(dup), rt::Error);
}

TEST_F(ModelDb, SalesRepCommissionValueByPositionAndName) {
    struct Case {
        int position;
        const char* name;
        rt::Variant written;
        double expected;
    };
    const Case cases[] = {
        {1, "DocumentCommissionID", L(4), 4},
        {2, "DocumentID", L(8), 8},
        {3, "ContactID", L(3), 3},
        {4, "BusinessEntityID", L(6), 6},
        {5, "CommissionPerc", rt::Variant(2.5), 2.5},
        {6, "Amount", rt::Variant(125.75), 125.75},
        {7, "CreatedBy", L(7), 7},
        {9, "DeletedBy", L(9), 9},
        {11, "CommissionTypeID", L(2), 2},
    };
    // A write by position is read back by name, then a write by name is read back by position, so
    // a pair that points at two different fields fails. Position 8 holds a date and is checked
    // after the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsDocumentCommission r;
        r.setValue(rt::Variant(c.position), c.written);
        EXPECT_DOUBLE_EQ(r.Value(rt::Variant(c.name)).toDouble(), c.expected);
        r.setValue(rt::Variant(c.name), rt::Variant::null());  // Null stores 0
        EXPECT_DOUBLE_EQ(r.Value(rt::Variant(c.position)).toDouble(), 0);
    }
    clsDocumentCommission r;
    r.Key = "ID-1";
    EXPECT_TRUE(r.Value(rt::Variant("Key")).isEmpty());
    // Position 12 and a column that exists only in the table give Empty rather than an error.
    EXPECT_TRUE(r.Value(rt::Variant(12)).isEmpty());
    EXPECT_TRUE(r.Value(rt::Variant("DestinationDocumentID")).isEmpty());
    r.setValue(rt::Variant("Key"), rt::Variant("ID9"));
    EXPECT_EQ(r.Key, "ID-1");
    r.setValue(rt::Variant(8), rt::Variant("2024-02-01 10:00:00"));
    EXPECT_EQ(r.Value(rt::Variant("CreatedOn")).toString(), "2024-02-01 10:00:00");
}

TEST_F(ModelDb, SalesRepCommissionSavedTwiceInsertsOnceAndKeepsItsPayment) {
    const std::int32_t stored = insertSalesRepCommission(*db, 5, 10);
    clsDocumentCommissions list;
    list.Load(5);
    std::string key = "IDNew";
    auto fresh = list.Add(key);
    fresh->ContactID = 3;
    fresh->Amount = 40;
    // This list's Save takes no document id, unlike the partner list's, so each record must carry
    // its own before the call.
    for (const auto& c : list) c->DocumentID = 5;
    list.Item(rt::Variant(1))->Amount = 12;

    list.Save();
    // The insert hands the new id to the record; with it the second save finds the row and updates
    // it, so the count stays at 2.
    EXPECT_GT(fresh->DocumentCommissionID, 0);
    list.Save();
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentCommission WHERE DocumentID=5").toLong(), 2);
    EXPECT_DOUBLE_EQ(
        scalar("SELECT Amount FROM docDocumentCommission WHERE DocumentCommissionID=?", {L(stored)}).toDouble(), 12);
    // The save changed the amount from 10 to 12 on this row but left 55 in a column the record
    // doesn't expose.
    EXPECT_EQ(
        scalar("SELECT DestinationDocumentID FROM docDocumentCommission WHERE DocumentCommissionID=?", {L(stored)})
            .toLong(),
        55);

    // A record reset to 0 (a copy) is inserted again; the row it came from stays as it was.
    fresh->DocumentCommissionID = 0;
    fresh->DocumentID = 6;
    fresh->Save();
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentCommission").toLong(), 3);
    // The copy went to document 6 as a third row, so document 5 still has its two.
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentCommission WHERE DocumentID=5").toLong(), 2);
}

TEST_F(ModelDb, SalesRepCommissionSaveDeleteWritesOnlyTheDeletionColumns) {
    const std::int32_t stored = insertSalesRepCommission(*db, 5, 10);
    clsDocumentCommissions deleted;
    std::string key = "ID" + std::to_string(stored);
    auto mark = deleted.Add(key);
    // Only the id and the deletion columns are filled; the other fields keep their defaults. Were
    // SaveDelete to write them too, DocumentID 5 and Amount 10 would be overwritten.
    mark->DocumentCommissionID = stored;
    mark->DeletedBy = 7;
    mark->DeletedOn = rt::Variant("2024-03-01 08:30:00");
    deleted.SaveDelete();

    auto row = db->GetRecordset("SELECT * FROM docDocumentCommission WHERE DocumentCommissionID=?", {L(stored)});
    ASSERT_FALSE(row->eof());
    EXPECT_EQ(row->value("DeletedOn").toString(), "2024-03-01 08:30:00");
    EXPECT_EQ(row->value("DeletedBy").toLong(), 7);
    EXPECT_EQ(row->value("DocumentID").toLong(), 5);
    EXPECT_EQ(row->value("ContactID").toLong(), 3);
    EXPECT_DOUBLE_EQ(row->value("Amount").toDouble(), 10);
    EXPECT_DOUBLE_EQ(row->value("CommissionPerc").toDouble(), 2);
    EXPECT_EQ(row->value("DestinationDocumentID").toLong(), 55);

    clsDocumentCommissions live;
    live.Load(5);
    EXPECT_EQ(live.Count(), 0);

    clsDocumentCommission missing;
    missing.DocumentCommissionID = 9999;
    // No row has this id, and the call reports that by throwing instead of passing in silence.
    EXPECT_THROW(missing.SaveDelete(), rt::Error);
}

TEST_F(ModelDb, SalesRepCommissionLoadOfOneRecordRereadsItsRow) {
    const std::int32_t stored = insertSalesRepCommission(*db, 5, 10);
    clsDocumentCommission r;
    r.Load();  // id 0: nothing read
    EXPECT_EQ(r.DocumentID, 0);
    // The id is all that Load needs; document 5 and amount 10 come from the stored row.
    r.DocumentCommissionID = stored;
    r.Load();
    EXPECT_EQ(r.DocumentID, 5);
    EXPECT_DOUBLE_EQ(r.Amount, 10);
}

TEST_F(ModelDb, PartnerCommissionKeysValueAndDeletionMarks) {
    clsDocumentCommissionPartners list;
    std::string k = "ID-1";
    list.Add(k);
    k = "ID-2";
    list.Add(k);
    // Keys given outright are kept, and IDNew skips those in use: with ID-1 and ID-2 taken it
    // becomes ID-3.
    k = "IDNew";
    auto third = list.Add(k);
    EXPECT_EQ(k, "ID-3");

    EXPECT_TRUE(third->Value(rt::Variant("Key")).isEmpty());
    EXPECT_TRUE(third->Value(rt::Variant(15)).isEmpty());
    third->setValue(rt::Variant("Amount"), rt::Variant::null());
    EXPECT_DOUBLE_EQ(third->Amount, 0);
    third->setValue(rt::Variant(5), rt::Variant(30.5));
    EXPECT_DOUBLE_EQ(third->Value(rt::Variant("Amount")).toDouble(), 30.5);
    third->PartnerID = 9;
    third->CommissionPerc = 3;
    // Positions close up after a removal, so removing the first twice drops ID-1 and ID-2 and
    // leaves the third record for the save.
    list.Remove(rt::Variant(1));
    list.Remove(rt::Variant(1));
    third->DocumentID = 99;
    list.Save(12);
    EXPECT_EQ(third->DocumentID, 12);
    const std::int32_t id = third->DocumentCommissionID;
    ASSERT_GT(id, 0);

    clsDocumentCommissionPartners none;
    none.Load(-5);
    EXPECT_EQ(none.Count(), 0);

    clsDocumentCommissionPartners deleted;
    std::string key = third->Key;
    auto mark = deleted.Add(key);
    mark->DocumentCommissionID = id;
    mark->DeletedBy = 7;
    mark->DeletedOn = rt::Variant("2024-03-01 08:30:00");
    deleted.SaveDelete();
    auto row = db->GetRecordset("SELECT * FROM docDocumentCommissionPartner WHERE DocumentCommissionID=?", {L(id)});
    ASSERT_FALSE(row->eof());
    EXPECT_EQ(row->value("PartnerID").toLong(), 9);
    EXPECT_DOUBLE_EQ(row->value("CommissionPerc").toDouble(), 3);
    EXPECT_DOUBLE_EQ(row->value("Amount").toDouble(), 30.5);
    // The mark record never had a document set, so finding 12 here shows that SaveDelete left the
    // column alone.
    EXPECT_EQ(row->value("DocumentID").toLong(), 12);
    EXPECT_EQ(row->value("DeletedBy").toLong(), 7);
}
