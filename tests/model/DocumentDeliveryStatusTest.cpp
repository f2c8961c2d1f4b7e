// The document record keeps its StatusDeliveredID member but stores it in the one delivery-status
// column, StatusDeliveryID, and reads it back from there.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/clsDocument.h"
#include "runtime/Convert.h"

TEST_F(ModelDb, TheDocumentsDeliveryStatusLivesInStatusDeliveryID) {
    model::clsDocument doc;
    doc.StatusDeliveredID = 2;
    doc.Save();
    ASSERT_GT(doc.DocumentID, 0);
    EXPECT_EQ(rt::CLng(scalar("SELECT StatusDeliveryID FROM docDocument WHERE DocumentID = ?",
                              {rt::Variant(doc.DocumentID)})),
              2);
    EXPECT_EQ(rt::CLng(scalar("SELECT IFNULL(StatusDeliveredID, 0) FROM docDocument WHERE DocumentID = ?",
                              {rt::Variant(doc.DocumentID)})),
              0);
    exec("UPDATE docDocument SET StatusDeliveryID = 4 WHERE DocumentID = ?", {rt::Variant(doc.DocumentID)});
    model::clsDocument again;
    again.DocumentID = doc.DocumentID;
    again.Load();
    EXPECT_EQ(again.StatusDeliveredID, 4);
}
