// Parties as the editor's supplier column and the account-statement filter list them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "model/clsBusinessEntities.h"
#include "runtime/Error.h"

using model::clsBusinessEntities;
using model::clsBusinessEntity;
using rt::Variant;

namespace {

// The company in use is party 1. The party table takes Null flags, as a database whose flag
// columns have no default does.
class Parties : public ModelDb {
protected:
    // Order matters: the engine is made on the database with company 1 in its session, the party
    // table is then rebuilt from its own stored definition minus the flag defaults, and the rows
    // go in last, as the rebuild drops whatever the table held.
    void SetUp() override {
        ModelDb::SetUp();
        engine::Session session;
        session.UserID = 7;
        session.OwnedBusinessEntityID = 1;
        eng = engine::Engine::create(db, session);
        // The lists in these tests are given no engine of their own; this is the one they work
        // with.
        model::useEngine(eng);

        std::string create = scalar("SELECT sql FROM sqlite_master WHERE name = 'orgBusinessEntity'").toString();
        // SQLite replaces a Null with 0 under this clause, which would hide Epsilon's Null flags.
        // The text must match the schema letter for letter: if it isn't found, nothing is erased
        // and the flags are stored as 0.
        const std::string strict = " NOT NULL ON CONFLICT REPLACE DEFAULT 0";
        for (auto at = create.find(strict); at != std::string::npos; at = create.find(strict))
            create.erase(at, strict.size());
        sqlite3* h = db->nativeHandle();
        ASSERT_EQ(sqlite3_exec(h, "DROP TABLE orgBusinessEntity", nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, create.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);

        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, IsCorporate, IsOwned, DeletedOn) VALUES "
            "(1, 'MI EMPRESA', 0, -1, NULL), (10, 'Zeta', 0, 0, NULL), (11, 'Alfa', -1, 0, NULL), "
            "(12, 'Beta', 0, 0, NULL), (13, 'Gamma', 0, 0, NULL), (14, 'Delta', 0, 0, '2024-01-01'), "
            "(15, 'Epsilon', NULL, NULL, NULL), (20, 'Cliente Uno', 0, 0, NULL)");
        // Zeta has two supplier rows of the company; Beta's belongs to another company; Gamma's is
        // deleted; Delta's party row is deleted.
        exec(
            "INSERT INTO orgSupplier (OwnedBusinessEntityID, BusinessEntityID, DeletedOn) VALUES "
            "(1, 10, NULL), (1, 10, NULL), (1, 11, NULL), (2, 12, NULL), (1, 13, '2024-01-01'), (1, 14, NULL), "
            "(1, 15, NULL)");
        // Leaves just the two rows below: party 20 for company 1, and party 11 for company 2,
        // which must not be listed.
        exec("DELETE FROM orgCustomer");
        exec("INSERT INTO orgCustomer (OwnedBusinessEntityID, BusinessEntityID) VALUES (1, 20), (2, 11)");
    }

    static std::vector<std::string> names(const clsBusinessEntities& list) {
        std::vector<std::string> out;
        for (const auto& r : list) out.push_back(r->OfficialName);
        return out;
    }
};

struct ListCase {
    const char* what;
    std::function<void(clsBusinessEntities&)> run;
    std::vector<std::string> names;
};

TEST_F(Parties, SupplierAndCustomerListsFollowTheirRules) {
    using L = clsBusinessEntities;
    // Sorted by name, so the ids run 11, 15, 10. Zeta shows once despite its two supplier rows.
    const std::vector<std::string> suppliers{"Alfa", "Epsilon", "Zeta"};
    std::vector<std::string> withLeading{"(SIN PROVEEDOR)"};
    withLeading.insert(withLeading.end(), suppliers.begin(), suppliers.end());
    const std::vector<ListCase> cases{
        {"suppliers with the leading entry, by name; other company, deleted rows and Null flags handled",
         [](L& l) { l.LoadSupplier(true); }, withLeading},
        {"suppliers alone", [](L& l) { l.LoadSupplier(false); }, suppliers},
        {"a second load adds nothing", [](L& l) { l.LoadSupplier(false), l.LoadSupplier(false); }, suppliers},
        {"a second leading entry fails on ID0",
         [](L& l) {
             l.LoadSupplier(true);
             try {
                 // The first load already holds ID0, so adding the leading entry again fails as a
                 // duplicate key. Supplier rows loaded twice are skipped instead, and the list
                 // keeps its first contents after the failure.
                 l.LoadSupplier(true);
                 ADD_FAILURE() << "no failure";
             } catch (const rt::Error& e) {
                 EXPECT_EQ(e.number(), 457);
             }
         },
         withLeading},
        {"customers with their leading entry", [](L& l) { l.LoadCustomers(true); }, {"(SIN CLIENTE)", "Cliente Uno"}},
        {"every live party",
         [](L& l) { l.Load(); },
         {"MI EMPRESA", "Zeta", "Alfa", "Beta", "Gamma", "Epsilon", "Cliente Uno"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        clsBusinessEntities list;
        c.run(list);
        // The order counts too: suppliers come by name, whereas Load gives the parties in id
        // order, Zeta (10) ahead of Alfa (11), without the deleted Delta.
        EXPECT_EQ(names(list), c.names);
    }
}

TEST_F(Parties, LoadedRecordsAnswerByOrdinalAndKeepTheirMarkApart) {
    clsBusinessEntities list;
    list.LoadCustomers(true);
    ASSERT_TRUE(list.Item(Variant("ID0")));
    EXPECT_EQ(list.Item(Variant("ID0"))->OfficialName, "(SIN CLIENTE)");
    // Keys are found whatever their case, unlike the property names passed to Value.
    EXPECT_EQ(list.Item(Variant("id20"))->OfficialName, "Cliente Uno");

    clsBusinessEntities suppliers;
    suppliers.LoadSupplier(false);
    auto alfa = suppliers.Item(Variant("ID11"));
    ASSERT_TRUE(alfa);
    EXPECT_TRUE(alfa->Value(Variant(14)).same(Variant(true)));
    EXPECT_TRUE(alfa->Value(Variant("IsOwned")).same(Variant(false)));
    EXPECT_TRUE(alfa->Value(Variant(23)).isEmpty());
    EXPECT_TRUE(alfa->Value(Variant("Marked")).isEmpty());
    EXPECT_TRUE(alfa->Value(Variant("officialname")).isEmpty()) << "names compare with case";
    EXPECT_FALSE(alfa->Marked);
    std::vector<Variant> before;
    // Positions 1 to 23 are copied before the mark is set and compared after it, so a mark that
    // reached Value at one of them would show up. Position i sits at index i - 1.
    for (int i = 1; i <= 23; ++i) before.push_back(alfa->Value(Variant(i)));
    alfa->Marked = true;
    for (int i = 1; i <= 23; ++i) EXPECT_TRUE(alfa->Value(Variant(i)).same(before[std::size_t(i - 1)])) << i;
    auto epsilon = suppliers.Item(Variant("ID15"));
    ASSERT_TRUE(epsilon);
    // Both flags are Null in Epsilon's row, yet the record gives plain False.
    EXPECT_FALSE(epsilon->IsCorporate);
    EXPECT_FALSE(epsilon->IsOwned);
    EXPECT_TRUE(epsilon->Value(Variant(13)).isNull()) << "an empty text reads as Null";
}

}  // namespace
