// Partner commissions of a document: keys, save with the document's id, deletion marks.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "runtime/Error.h"

using model::clsDocumentCommissionPartners;

TEST_F(ModelDb, CommissionPartnersSaveLoadAndMarkDeleted) {
    clsDocumentCommissionPartners list;
    std::string key = "IDNew";
    auto a = list.Add(key);
    EXPECT_EQ(key, "ID-1");
    a->PartnerID = 3;
    a->DocumentID = 77;  // replaced by the list's save
    a->CreatedOn = rt::Variant("2024-02-01 10:00:00");
    key = "IDNew";
    auto b = list.Add(key);
    b->PartnerID = 4;
    b->setValue(rt::Variant(12), rt::Variant::null());
    EXPECT_EQ(b->PartnerLevelID, 0);
    b->setValue(rt::Variant("PartnerLevelID"), rt::Variant(2));
    EXPECT_EQ(b->Value(rt::Variant(12)).toLong(), 2);

    list.Save(10);
    list.Save(10);  // the second save updates the same rows
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentCommissionPartner WHERE DocumentID=10").toLong(), 2);
    EXPECT_EQ(a->DocumentID, 10);
    EXPECT_EQ(a->Value(rt::Variant("CreatedOn")).toString(), "2024-02-01 10:00:00");

    // A record set back to 0 is inserted again; the row it came from stays.
    b->DocumentCommissionID = 0;
    list.Save(11);
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentCommissionPartner").toLong(), 3);

    clsDocumentCommissionPartners loaded;
    loaded.Load(0);
    EXPECT_EQ(loaded.Count(), 0);
    loaded.Load(11);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.Item(rt::Variant(1))->Key, "ID" + std::to_string(a->DocumentCommissionID));

    auto gone = loaded.Item(rt::Variant(1));
    gone->DeletedBy = 7;
    gone->DeletedOn = rt::Variant("2024-03-01 00:00:00");
    gone->SaveDelete();
    clsDocumentCommissionPartners live;
    live.Load(11);
    EXPECT_EQ(live.Count(), 1);

    model::clsDocumentCommissionPartner missing;
    missing.DocumentCommissionID = 9999;
    EXPECT_THROW(missing.SaveDelete(), rt::Error);
}
