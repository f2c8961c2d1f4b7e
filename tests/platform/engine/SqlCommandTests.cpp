// suite --database FILE sql "STATEMENT" over a database file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "DataLayer.h"
#include "app/SqlCommand.h"

namespace fs = std::filesystem;

namespace {

// Calls the command's function in process, on a database file made anew for each test, with its
// two output streams captured as strings.
class SqlCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's files. The directory is cleared first in case an earlier run ended before its
        // TearDown.
        dir = fs::temp_directory_path() / ("sql-command-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "suite.db").string();
        auto db = engine::DataLayer::open(path);
        db->ExecuteNonQuery(
            "CREATE TABLE orgProduct (ProductID INTEGER PRIMARY KEY, ProductKey TEXT COLLATE NOCASE, "
            "ProductName TEXT COLLATE NOCASE, Price REAL, Active BOOLEAN NOT NULL DEFAULT 0)");
        // Between them the two rows hold a NULL name, a whole number in a REAL column and both
        // flag values, -1 for true and 0 for false.
        db->ExecuteNonQuery("INSERT INTO orgProduct VALUES (1, 'A-1', 'Tornillo', 2.5, -1), (2, 'B-2', NULL, 10, 0)");
    }
    void TearDown() override { fs::remove_all(dir); }

    int run(const std::string& sql) {
        // Emptied before each statement, so a test that runs several sees only the last one's
        // output.
        out.str({});
        err.str({});
        return runSqlCommand(path, sql, out, err);
    }

    fs::path dir;
    std::string path;
    std::ostringstream out, err;
};

}  // namespace

TEST_F(SqlCommand, PrintsHeaderAndRowsTabSeparatedWithNullEmpty) {
    ASSERT_EQ(run("SELECT ProductID, ProductName, Price, Active FROM orgProduct ORDER BY ProductID"), 0) << err.str();
    // NULL leaves nothing between its two tabs, the REAL 10 prints without decimals, and the flag
    // prints as the stored -1.
    EXPECT_EQ(out.str(), "ProductID\tProductName\tPrice\tActive\n1\tTornillo\t2.5\t-1\n2\t\t10\t0\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(SqlCommand, TakesTheModulesDialect) {
    // Both rows pass the filter, row 2 because the NOCASE key matches 'b-2' and row 1 through IIf,
    // so TOP 1 must be applied after the descending order to give row 2. Its NULL name joins as
    // empty text, which leaves "B-2" and the space.
    ASSERT_EQ(run("SELECT TOP 1 ProductKey & ' ' & ProductName AS Etiqueta FROM orgProduct "
                  "WHERE ProductKey = 'b-2' OR IIf(Active<>0, -1, 0) = -1 ORDER BY ProductID DESC"),
              0)
        << err.str();
    EXPECT_EQ(out.str(), "Etiqueta\nB-2 \n");
}

TEST_F(SqlCommand, RunsStatementsThatReturnNoRows) {
    ASSERT_EQ(run("UPDATE orgProduct SET ProductName = 'Tuerca' WHERE ProductID = 2"), 0) << err.str();
    // Not even a header line is printed when a statement returns no rows.
    EXPECT_EQ(out.str(), "");
    ASSERT_EQ(run("SELECT ProductName FROM orgProduct WHERE ProductID = 2"), 0);
    EXPECT_EQ(out.str(), "ProductName\nTuerca\n");
}

TEST_F(SqlCommand, FailuresPrintTheDatabaseMessageAndFail) {
    EXPECT_EQ(run("SELECT * FROM noExiste"), 1);
    EXPECT_NE(err.str().find("noExiste"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(run("DELETE FROM noExiste"), 1);
    EXPECT_NE(err.str().find("noExiste"), std::string::npos) << err.str();

    const std::string missing = (dir / "otra.db").string();
    // Called directly because run() always passes the fixture's own path. A file that is not there
    // returns 1, like a failed statement; an empty path returns 2.
    EXPECT_EQ(runSqlCommand(missing, "SELECT 1", out, err), 1);
    EXPECT_FALSE(fs::exists(missing));  // a mistyped name does not create a database
    EXPECT_EQ(runSqlCommand("", "SELECT 1", out, err), 2);
}
