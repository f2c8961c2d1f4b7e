// suite --database FILE sql "STATEMENT": the output reads back to exactly the values stored.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>

#include "SuiteProcess.h"
#include "app/SqlCommand.h"

using namespace suitetest;

namespace {

// One field of the output, read back: nullopt for \N.
std::optional<std::string> unescape(const std::string& field) {
    if (field == "\\N") return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        const char c = field[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::vector<std::vector<std::string>> rowsOf(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        rows.push_back(fields);
    }
    return rows;
}

class SqlCommand : public ::testing::Test {
protected:
    void SetUp() override {
        work = std::make_unique<ScratchFolder>(std::string("sql-") +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        path = (work->path / "suite.db").string();
        fs::copy_file(demoDatabase(), path);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE tstValue (ID INTEGER PRIMARY KEY, Value)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }

    // Stores `value` bound (never pasted) as row `id`.
    template <class Bind>
    void store(int id, Bind bind) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO tstValue (ID, Value) VALUES (?, ?)", -1, &stmt, nullptr),
                  SQLITE_OK);
        sqlite3_bind_int(stmt, 1, id);
        bind(stmt);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }

    int run(const std::string& sql) {
        out.str({});
        err.str({});
        return runSqlCommand(path, sql, out, err);
    }

    std::unique_ptr<ScratchFolder> work;
    std::string path;
    std::ostringstream out, err;
};

}  // namespace

TEST_F(SqlCommand, TextNullAndEmptyReadBackExactly) {
    const std::vector<std::optional<std::string>> values{std::string("a\tb"),
                                                         std::string("line 1\nline 2\r\n"),
                                                         std::string("C:\\temp\\new"),
                                                         std::string("\\N"),
                                                         std::string(""),
                                                         std::nullopt,
                                                         std::string("Añadir ñandú"),
                                                         std::string("\\")};
    for (std::size_t i = 0; i < values.size(); ++i) {
        store(static_cast<int>(i), [&](sqlite3_stmt* s) {
            if (values[i])
                sqlite3_bind_text(s, 2, values[i]->data(), static_cast<int>(values[i]->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(s, 2);
        });
    }
    ASSERT_EQ(run("SELECT ID, Value FROM tstValue ORDER BY ID"), 0) << err.str();
    const auto rows = rowsOf(out.str());
    ASSERT_EQ(rows.size(), values.size() + 1) << out.str();  // one line per row: nothing split
    EXPECT_EQ(rows[0], (std::vector<std::string>{"ID", "Value"}));
    for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(rows[i + 1].size(), 2u) << out.str();
        EXPECT_EQ(unescape(rows[i + 1][1]), values[i]) << i;
    }
}

TEST_F(SqlCommand, NumbersAreExact) {
    const std::vector<std::int64_t> integers{std::numeric_limits<std::int64_t>::max(),
                                             std::numeric_limits<std::int64_t>::min(), 9007199254740993, -1, 0};
    const std::vector<double> doubles{0.1, 1.0 / 3.0, 123456789.12345678, 1e300, -2.5e-300, 2.5, 100.0};
    int id = 0;
    for (std::int64_t v : integers) store(id++, [v](sqlite3_stmt* s) { sqlite3_bind_int64(s, 2, v); });
    for (double v : doubles) store(id++, [v](sqlite3_stmt* s) { sqlite3_bind_double(s, 2, v); });
    ASSERT_EQ(run("SELECT Value FROM tstValue ORDER BY ID"), 0) << err.str();
    const auto rows = rowsOf(out.str());
    ASSERT_EQ(rows.size(), integers.size() + doubles.size() + 1);
    for (std::size_t i = 0; i < integers.size(); ++i) EXPECT_EQ(rows[i + 1][0], std::to_string(integers[i]));
    for (std::size_t i = 0; i < doubles.size(); ++i) {
        const std::string& text = rows[integers.size() + i + 1][0];
        EXPECT_EQ(std::stod(text), doubles[i]) << text;
    }
    EXPECT_EQ(rows.back()[0], "100");
}

TEST_F(SqlCommand, ReturningRowsPrintAndOtherStatementsCountTheirRows) {
    ASSERT_EQ(run("INSERT INTO tstValue (ID, Value) VALUES (1, 'uno'), (2, 'dos')"), 0) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "2 filas afectadas\n");
    ASSERT_EQ(run("UPDATE tstValue SET Value = Value & '!' WHERE ID = 2 RETURNING ID, Value"), 0) << err.str();
    EXPECT_EQ(out.str(), "ID\tValue\n2\tdos!\n");
    ASSERT_EQ(run("DELETE FROM tstValue WHERE ID = 1"), 0) << err.str();
    EXPECT_EQ(err.str(), "1 fila afectada\n");
    ASSERT_EQ(run("DELETE FROM tstValue WHERE ID = 99"), 0) << err.str();
    EXPECT_EQ(err.str(), "0 filas afectadas\n");
}

TEST_F(SqlCommand, HeadersAreWhatTheStatementSays) {
    ASSERT_EQ(run("INSERT INTO tstValue (ID, Value) VALUES (1, 'uno')"), 0) << err.str();
    ASSERT_EQ(run("SELECT TOP 1 ID, Value & '-' & ID AS Etiqueta, IIf(ID > 0, 'sí', 'no'), Nz(Value, 'x') "
                  "FROM tstValue WHERE ID = 1"),
              0)
        << err.str();
    EXPECT_EQ(out.str(), "ID\tEtiqueta\tIIf(ID > 0, 'sí', 'no')\tNz(Value, 'x')\n1\tuno-1\tsí\tuno\n");
    // The columns a "*" brings keep their own names.
    out.str("");
    ASSERT_EQ(run("SELECT * FROM engRefCurrency WHERE CurrencyID = 1"), 0) << err.str();
    EXPECT_EQ(out.str().rfind("CurrencyID\tIntlSymbol\tSymbol\tCurrency\t", 0), 0u) << out.str();
}

TEST_F(SqlCommand, FailuresPrintTheReasonAndFail) {
    EXPECT_EQ(run("SELECT * FROM noExiste"), 1);
    EXPECT_NE(err.str().find("noExiste"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(run("DELETE FROM noExiste"), 1);
    EXPECT_NE(err.str().find("noExiste"), std::string::npos) << err.str();
    const std::string missing = (work->path / "otra.db").string();
    EXPECT_EQ(runSqlCommand(missing, "SELECT 1", out, err), 1);
    EXPECT_FALSE(fs::exists(missing));  // a mistyped name does not create a database
    EXPECT_EQ(runSqlCommand("", "SELECT 1", out, err), 2);
}

TEST_F(SqlCommand, TwoStatementsAreRefusedAndNoneRuns) {
    ASSERT_EQ(run("INSERT INTO tstValue (ID, Value) VALUES (1, 'uno')"), 0) << err.str();
    const struct {
        const char* sql;
        int exit;
    } cases[] = {
        {"SELECT 1; SELECT 2", 2},
        {"UPDATE tstValue SET Value = 'cambiado'; DELETE FROM tstValue", 2},
        {"DELETE FROM tstValue WHERE ID = 1; SELECT 1", 2},
        {"DELETE FROM tstValue WHERE ID = 1; no es sql", 2},
        {"SELECT Value FROM tstValue ;  ;\n", 0},
        {"SELECT Value FROM tstValue; -- nada más", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(run(c.sql), c.exit) << err.str();
        if (c.exit == 2) {
            EXPECT_EQ(out.str(), "");
            EXPECT_EQ(err.str(), "Solo se puede ejecutar una sentencia a la vez; no se ejecutó ninguna.\n");
        } else {
            EXPECT_EQ(out.str(), "Value\nuno\n");
        }
        ASSERT_EQ(run("SELECT ID, Value FROM tstValue"), 0);
        EXPECT_EQ(out.str(), "ID\tValue\n1\tuno\n");
    }
}
