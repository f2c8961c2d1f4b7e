// On a server, a line's own discount held from 0 to 100 % as on a file, whoever writes the line.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/DataLayer.h"
#include "runtime/Error.h"
#include "support/ServerDatabase.h"

namespace {

TEST(LineDiscountOnServer, RefusedAsOnAFileAndEverydayDiscountsGoThrough) {
    SERVERDB_REQUIRE_SERVER();
    serverdb::ServerDatabase server;
    auto db = server.open();
    db->ExecuteNonQuery(
        "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID) VALUES "
        "(7, 21, 5, 1)");
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Quantity, Total, DiscountPerc) "
        "VALUES (1, 7, 2, 370, 0), (2, 7, 3, 195, 0.1)");
    struct Case {
        const char* sql;
        bool refused;
    };
    const Case cases[] = {
        {"UPDATE docDocumentItem SET DiscountPerc=1.5 WHERE DocumentItemID=1", true},
        {"UPDATE docDocumentItem SET DiscountPerc=-0.2 WHERE DocumentItemID=2", true},
        {"INSERT INTO docDocumentItem (DocumentID, Quantity, Total, DiscountPerc) VALUES (7, 1, 230, 150)", true},
        {"UPDATE docDocumentItem SET DiscountPerc=1 WHERE DocumentItemID=1", false},
        {"UPDATE docDocumentItem SET DiscountPerc=0.075 WHERE DocumentItemID=2", false},
        {"INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Quantity, Total) VALUES (3, 7, 1, 230)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        if (!c.refused) {
            EXPECT_NO_THROW(db->ExecuteNonQuery(c.sql));
            continue;
        }
        try {
            db->ExecuteNonQuery(c.sql);
            ADD_FAILURE() << "the server took it";
        } catch (const rt::Error& e) {
            EXPECT_NE(e.description().find("El descuento de una línea va de 0 a 100 %."), std::string::npos)
                << e.description();
        }
    }
    EXPECT_EQ(db->ExecuteScalar("SELECT SUM(DiscountPerc) FROM docDocumentItem").toDouble(), 1.075);
}

}  // namespace
