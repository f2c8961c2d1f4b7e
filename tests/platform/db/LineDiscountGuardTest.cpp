// A line's own discount held from 0 to 100 % (a fraction from 0 to 1) by the database file itself,
// whoever writes the line: out of range, a new line and a changed one are refused and nothing
// changes; the discounts of everyday lines go through.
#include <gtest/gtest.h>

#include <string>

#include "GuardTestSupport.h"
#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "runtime/Convert.h"

namespace {

constexpr const char* kRefusal = "El descuento de una línea va de 0 a 100 %.";

class LineDiscountGuard : public ::testing::Test {
protected:
    void SetUp() override {
        db = engine::DataLayer::open(":memory:");
        platform::db::applyMigrations(db->nativeHandle());
        guardtest::execScript(*db,
                              "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID) VALUES "
                              "(7, 21, 5, 1);"
                              "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Quantity, Total, DiscountPerc) "
                              "VALUES (1, 7, 2, 370, 0), (2, 7, 3, 195, 0.1);");
    }
    std::string lines() {
        return rt::CStr(db->ExecuteScalar(
            "SELECT GROUP_CONCAT(DocumentItemID || '/' || IFNULL(DiscountPerc, '-'), ' ') FROM (SELECT * FROM "
            "docDocumentItem ORDER BY DocumentItemID)"));
    }
    std::shared_ptr<engine::DataLayer> db;
};

TEST_F(LineDiscountGuard, ADiscountOutsideZeroToAHundredPercentIsRefused) {
    const guardtest::Refused cases[] = {
        {"UPDATE docDocumentItem SET DiscountPerc=1.5 WHERE DocumentItemID=1", kRefusal},
        {"UPDATE docDocumentItem SET DiscountPerc=-0.2 WHERE DocumentItemID=2", kRefusal},
        {"UPDATE docDocumentItem SET DiscountPerc=DiscountPerc*100", kRefusal},
        {"INSERT INTO docDocumentItem (DocumentID, Quantity, Total, DiscountPerc) VALUES (7, 1, 230, 150)", kRefusal},
        {"INSERT INTO docDocumentItem (DocumentID, Quantity, Total, DiscountPerc) VALUES (7, 1, 230, -0.01)", kRefusal},
    };
    guardtest::expectEachRefused(*db, cases, [this] { return lines(); });
}

TEST_F(LineDiscountGuard, EverydayDiscountsGoThrough) {
    const char* moves[] = {
        "UPDATE docDocumentItem SET DiscountPerc=1 WHERE DocumentItemID=1",
        "UPDATE docDocumentItem SET DiscountPerc=0.075 WHERE DocumentItemID=2",
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Quantity, Total, DiscountPerc) VALUES "
        "(3, 7, 1, 230, 0)",
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Quantity, Total) VALUES (4, 7, 1, 230)",
        // A discount worked out from amounts, a hair above 1 in doubles.
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Quantity, Total, DiscountPerc) VALUES "
        "(5, 7, 1, 3, 1.0000000000000002)",
        // The old text form, a percentage the readers convert.
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Quantity, Total, DiscountPerc) VALUES "
        "(6, 7, 1, 100, '10%')",
        "UPDATE docDocumentItem SET Total=380 WHERE DocumentItemID=1",
    };
    for (const char* sql : moves) {
        SCOPED_TRACE(sql);
        EXPECT_NO_THROW(db->ExecuteNonQuery(sql));
    }
    EXPECT_EQ(lines(), "1/1.0 2/0.075 3/0.0 4/0.0 5/1.0 6/10%");
}

}  // namespace
