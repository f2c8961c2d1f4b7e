// A statement run again and again through its cached prepared form: the rows it gives stay the
// rows the table holds, whether it looks up a key (one row at most) or not, and whatever another
// connection does to the table's indexes meanwhile.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "DataLayerTestSupport.h"

namespace {

namespace fs = std::filesystem;
using dltest::Rows;

// Parts of the table a few lines of an order: lines 1-3 of order 10, line 1 of order 11, each with
// a product code (unique) and a warehouse (shared).
const std::vector<std::string> kLines = {
    "CREATE TABLE docLine (LineID INTEGER PRIMARY KEY, OrderID INTEGER, LineNumber INTEGER, Code TEXT, "
    "Warehouse TEXT, UNIQUE (OrderID, LineNumber))",
    "CREATE UNIQUE INDEX uxLineCode ON docLine (Code)",
    "INSERT INTO docLine VALUES (1, 10, 1, 'TOR-001', 'Norte')",
    "INSERT INTO docLine VALUES (2, 10, 2, 'TOR-002', 'Norte')",
    "INSERT INTO docLine VALUES (3, 10, 3, 'ARA-010', 'Sur')",
    "INSERT INTO docLine VALUES (4, 11, 1, 'ARA-011', 'Norte')",
};

struct Lookup {
    const char* name;
    const char* sql;
    std::vector<engine::Params> params;  // each run in turn, then the list again
    std::vector<Rows> expected;          // per params
};

void PrintTo(const Lookup& c, std::ostream* os) { *os << c.name; }

class RepeatedLookup : public ::testing::TestWithParam<Lookup> {};

TEST_P(RepeatedLookup, GivesEveryRowOfTheTableEachTime) {
    const Lookup& c = GetParam();
    auto db = dltest::memoryDb(kLines);
    // Four rounds: the first runs prepare the statement, the later ones reuse it (a statement of
    // five columns has served enough of them by the fourth for its program to have been read).
    for (int round = 0; round < 4; ++round)
        for (std::size_t i = 0; i < c.params.size(); ++i) {
            SCOPED_TRACE(std::string(c.name) + " round " + std::to_string(round) + " run " + std::to_string(i));
            auto rs = db->GetRecordset(c.sql, c.params[i]);
            ASSERT_TRUE(rs->isOpen()) << rs->failure();
            EXPECT_EQ(rs->RecordCount(), static_cast<int>(c.expected[i].size()));
            EXPECT_EQ(dltest::rows(*rs), c.expected[i]);
            db->Dispose(rs);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Statements, RepeatedLookup,
    ::testing::Values(
        Lookup{"ByKey",
               "SELECT [LineID], [Code] FROM [docLine] WHERE [LineID] = ?",
               {{rt::Variant(3)}, {rt::Variant(9)}, {rt::Variant(1)}},
               {{{"3", "ARA-010"}}, {}, {{"1", "TOR-001"}}}},
        Lookup{"ByUniqueCode",
               "SELECT [LineID] FROM [docLine] WHERE [Code] = ?",
               {{rt::Variant("ARA-011")}, {rt::Variant("TOR-002")}, {rt::Variant("XXX-000")}},
               {{{"4"}}, {{"2"}}, {}}},
        Lookup{"ByBothColumnsOfAUniquePair",
               "SELECT [Code] FROM [docLine] WHERE [OrderID] = ? AND [LineNumber] = ?",
               {{rt::Variant(10), rt::Variant(2)}, {rt::Variant(11), rt::Variant(1)}},
               {{{"TOR-002"}}, {{"ARA-011"}}}},
        Lookup{"ByFirstColumnOfAUniquePair",
               "SELECT [Code] FROM [docLine] WHERE [OrderID] = ? ORDER BY [LineNumber]",
               {{rt::Variant(10)}, {rt::Variant(11)}},
               {{{"TOR-001"}, {"TOR-002"}, {"ARA-010"}}, {{"ARA-011"}}}},
        Lookup{"BySharedWarehouse",
               "SELECT [LineID] FROM [docLine] WHERE [Warehouse] = ? ORDER BY [LineID]",
               {{rt::Variant("Norte")}, {rt::Variant("Sur")}},
               {{{"1"}, {"2"}, {"4"}}, {{"3"}}}},
        // Every column: the statement serves more recordsets before its program is read.
        Lookup{"EveryColumnByKey",
               "SELECT * FROM [docLine] WHERE [LineID] = ?",
               {{rt::Variant(2)}, {rt::Variant(9)}, {rt::Variant(4)}},
               {{{"2", "10", "2", "TOR-002", "Norte"}}, {}, {{"4", "11", "1", "ARA-011", "Norte"}}}},
        Lookup{"EveryColumnBySharedWarehouse",
               "SELECT * FROM [docLine] WHERE [Warehouse] = ? ORDER BY [LineID]",
               {{rt::Variant("Norte")}, {rt::Variant("Sur")}, {rt::Variant("Este")}},
               {{{"1", "10", "1", "TOR-001", "Norte"},
                 {"2", "10", "2", "TOR-002", "Norte"},
                 {"4", "11", "1", "ARA-011", "Norte"}},
                {{"3", "10", "3", "ARA-010", "Sur"}},
                {}}},
        Lookup{"ByKeyOrByCode",
               "SELECT [LineID] FROM [docLine] WHERE [LineID] = ? OR [Code] = ? ORDER BY [LineID]",
               {{rt::Variant(1), rt::Variant("ARA-010")}, {rt::Variant(2), rt::Variant("TOR-002")}},
               {{{"1"}, {"3"}}, {{"2"}}}},
        Lookup{"TwoSelectsJoined",
               "SELECT [LineID] FROM [docLine] WHERE [LineID] = ? UNION ALL SELECT [LineID] FROM [docLine] WHERE "
               "[Code] = ?",
               {{rt::Variant(1), rt::Variant("ARA-011")}, {rt::Variant(2), rt::Variant("TOR-002")}},
               {{{"1"}, {"4"}}, {{"2"}, {"2"}}}}),
    [](const ::testing::TestParamInfo<Lookup>& info) { return std::string(info.param.name); });

// Another connection drops the unique index and stores a second line with the same code: the
// statement this connection kept, which SQLite prepares anew, then gives both lines.
TEST(RepeatedLookupOnAFile, GivesTheRowsAnotherConnectionAddedAfterItsIndexWentAway) {
    const fs::path file = fs::temp_directory_path() / ("repeated-lookup-" + std::to_string(::getpid()) + ".db");
    fs::remove(file);
    {
        auto mine = engine::DataLayer::open(file.string());
        for (const std::string& s : kLines) mine->ExecuteNonQuery(s);
        const char* byCode = "SELECT [LineID] FROM [docLine] WHERE [Code] = ? ORDER BY [LineID]";
        for (int run = 0; run < 3; ++run)
            EXPECT_EQ(dltest::rows(*mine, byCode, {rt::Variant("TOR-001")}), (Rows{{"1"}}));

        auto other = engine::DataLayer::open(file.string());
        other->ExecuteNonQuery("DROP INDEX uxLineCode");
        other->ExecuteNonQuery("INSERT INTO docLine VALUES (5, 12, 1, 'TOR-001', 'Sur')");

        auto rs = mine->GetRecordset(byCode, {rt::Variant("TOR-001")});
        ASSERT_TRUE(rs->isOpen()) << rs->failure();
        EXPECT_EQ(rs->RecordCount(), 2);
        EXPECT_EQ(dltest::rows(*rs), (Rows{{"1"}, {"5"}}));
        mine->Dispose(rs);
    }
    fs::remove(file);
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
}

}  // namespace
