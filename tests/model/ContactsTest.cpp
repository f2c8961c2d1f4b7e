// Contacts as the editor's contact column lists them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "ModelFixture.h"
#include "model/clsContacts.h"
#include "runtime/Error.h"

using model::clsContact;
using model::clsContacts;
using rt::Variant;

namespace {

// Checks the contact list and the single contact record against three rows of orgContact and a
// view rebuilt to omit contact 7. The list takes its contacts through that view, so contact 7 is
// neither loaded nor reached by RemoveDeleted. A single contact rereads its own table row, which
// carries no display name.
class Contacts : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        exec("DELETE FROM orgContact");
        exec(
            "INSERT INTO orgContact (ContactID, FirstName, MiddleName, LastNameFather, Custom1) VALUES "
            "(5, 'Zoe', NULL, 'Ruiz', 'x'), (6, 'Ana', 'María', 'López', NULL), (7, 'Luis', NULL, NULL, NULL)");
        // The view leaves out contact 7: a contact it does not list is not loaded.
        sqlite3* h = db->nativeHandle();
        // Joining NULL gives NULL in SQLite, so the IFNULL drops a missing middle name together
        // with its space. Contact 5 becomes "Zoe Ruiz" and contact 6 "Ana María López", which
        // sorts first.
        ASSERT_EQ(sqlite3_exec(h,
                               "DROP VIEW vwQTVContactList; CREATE VIEW vwQTVContactList AS SELECT ContactID, "
                               "FirstName || ' ' || IFNULL(MiddleName || ' ', '') || LastNameFather AS ContactName "
                               "FROM orgContact WHERE ContactID <> 7",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
};

TEST_F(Contacts, ListHoldsTheViewsContactsInNameOrderWithTheirNames) {
    clsContacts list;
    list.Load();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(Variant(1))->Key, "ID6");
    EXPECT_EQ(list.Item(Variant(2))->Key, "ID5");
    EXPECT_FALSE(list.Item(Variant("ID7")));
    auto ana = list.Item(Variant("ID6"));
    EXPECT_EQ(ana->Value(Variant("ContactName")).toString(), "Ana María López");
    EXPECT_EQ(ana->Value(Variant(7)).toString(), "María");
    EXPECT_TRUE(ana->Value(Variant("MiddleName")).same(ana->Value(Variant(7))));
    // Indexes 0 and 32 read as Empty without raising an error, which is a different result from
    // the Null expected at index 26.
    EXPECT_TRUE(ana->Value(Variant(0)).isEmpty());
    EXPECT_TRUE(ana->Value(Variant(32)).isEmpty());
    EXPECT_TRUE(ana->Value(Variant(26)).isNull()) << "an empty text reads as Null";

    // Rereading the row keeps the display name, which is no column of the table.
    exec("UPDATE orgContact SET FirstName = 'Anita' WHERE ContactID = 6");
    ana->Load();
    EXPECT_EQ(ana->FirstName, "Anita");
    EXPECT_EQ(ana->ContactName, "Ana María López");

    try {
        // Load does not clear the list first, so it meets a key it already holds and raises 457,
        // the duplicate-key error.
        list.Load();
        ADD_FAILURE() << "a second load must fail";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), 457);
    }
}

TEST_F(Contacts, LoadOfIdZeroRunsNoQuery) {
    // With both the view and the table gone, a query would have to fail, so a Load that does not
    // throw has run none.
    ASSERT_EQ(sqlite3_exec(db->nativeHandle(), "DROP VIEW vwQTVContactList; DROP TABLE orgContact", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    clsContact c;
    c.FirstName = "Sin cambio";
    EXPECT_NO_THROW(c.Load());
    EXPECT_EQ(c.FirstName, "Sin cambio");
    c.ContactID = 5;
    EXPECT_THROW(c.Load(), rt::Error) << "a positive id does query";
}

TEST_F(Contacts, DeleteRemovesTheRows) {
    clsContacts list;
    list.Load();
    list.RemoveDeleted();
    EXPECT_EQ(scalar("SELECT Count(*) FROM orgContact").toLong(), 1);
    EXPECT_EQ(scalar("SELECT ContactID FROM orgContact").toLong(), 7);
}

}  // namespace
