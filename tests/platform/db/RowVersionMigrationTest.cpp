// The version counter of a document: every write of its row, extra row, lines and stored taxes
// moves it, whoever writes; the record-in-use mark alone does not, and a write of a line moves
// only its own document.
#include <gtest/gtest.h>

#include <string>

#include "SchemaTestSupport.h"
#include "platform/db/Migrations.h"

using schematest::Db;

namespace {

TEST(RowVersionMigration, EveryWriteOfADocumentMovesItsVersionButTheInUseMarkDoesNot) {
    Db db;
    platform::db::applyMigrations(db.get());
    db.exec("INSERT INTO docDocument (DocumentID, Title) VALUES (1, 'Uno'), (2, 'Dos')");
    const auto version = [&](int id) {
        return std::stoi(db.value("SELECT RowVersion FROM docDocument WHERE DocumentID = " + std::to_string(id)));
    };
    const struct {
        const char* write;
        int moves;  // how much document 1's version moves
    } cases[] = {
        {"UPDATE docDocument SET Title = 'Uno bis' WHERE DocumentID = 1", 1},
        {"UPDATE docDocument SET UserID = 7 WHERE DocumentID = 1", 0},
        {"UPDATE docDocument SET UserID = Null WHERE DocumentID = 1", 0},
        {"INSERT INTO docDocumentExtra (DocumentID) VALUES (1)", 1},
        {"INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Quantity) VALUES (10, 1, 2)", 1},
        {"UPDATE docDocumentItem SET Quantity = 5 WHERE DocumentItemID = 10", 1},
        {"UPDATE docDocumentItem SET DeletedOn = '2024-01-01' WHERE DocumentItemID = 10", 1},
        {"DELETE FROM docDocumentItem WHERE DocumentItemID = 10", 1},
        {"INSERT INTO docDocumentTax (DocumentID) VALUES (1)", 1},
        {"INSERT INTO docDocumentTaxSum (DocumentID) VALUES (1)", 1},
        {"INSERT INTO docDocumentTaxDetail (DocumentID) VALUES (1)", 1},
        {"DELETE FROM docDocumentTaxDetail WHERE DocumentID = 1", 1},
        {"INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Quantity) VALUES (11, 2, 1)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.write);
        const int before = version(1);
        const int other = version(2);
        db.exec(c.write);
        EXPECT_EQ(version(1), before + c.moves);
        if (std::string(c.write).find("DocumentID, Quantity) VALUES (11, 2") == std::string::npos) {
            EXPECT_EQ(version(2), other);
        } else {
            EXPECT_EQ(version(2), other + 1);
        }
    }
}

}  // namespace
