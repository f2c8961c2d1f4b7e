// The schema's SQLite text run on the server means what it means on SQLite: each case runs one
// script on an SQLite database and on a server schema, then reads one query through the data
// layer on both; the rows must be equal, and equal to what SQLite gives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>

#include "ServerComparison.h"
#include "platform/db/PgSchemaConnection.h"
#include "platform/db/SqlExec.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/PgConnection.h"
#include "support/ServerDatabase.h"

namespace {

// A server schema of its own for one case, dropped at the end.
class ServerSchema {
public:
    // The name joins the process id and a counter shared by the whole process: process 4021 makes
    // sq_4021_1, then sq_4021_2. Cases, and test runs going on at once against one server, so keep
    // to schemas of their own.
    ServerSchema() {
        static std::atomic<int> counter{0};
        layer = engine::DataLayer::openServer(serverdb::serverAddress());
        name = "sq_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        // The new schema comes first in the search path, so the script's unqualified names are
        // created and found there. Naming pg_catalog after it keeps the server from searching its
        // own catalog first, and leaving out public means a table there cannot stand in for one
        // the script failed to make. The setting belongs to this connection, so script and query
        // must both go through `layer`.
        layer->server()->execNative("CREATE SCHEMA " + name + "; SET search_path TO " + name + ", pg_catalog");
    }
    ~ServerSchema() {
        // An exception leaving a destructor would end the whole test program, so a failed drop is
        // swallowed and the schema just stays on the server. CASCADE takes the script's tables and
        // views along, whatever depends on what.
        try {
            layer->server()->execNative("DROP SCHEMA " + name + " CASCADE");
        } catch (...) {
        }
    }
    std::shared_ptr<engine::DataLayer> layer;
    std::string name;
};

struct ScriptCase {
    const char* what;
    // SQLite's dialect, handed unchanged to both databases.
    const char* script;
    // Needs no ORDER BY, since the rows are sorted after reading.
    const char* query;
    // Written as cellText gives them: a Null as "Null", an empty string as nothing between the
    // bars, '0001' as 1. The order is that of text, so a row starting with "10 |" comes before one
    // starting with "2 |".
    std::vector<std::string> rows;  // what SQLite gives, rows sorted
};

// Each case starts from an empty database, so names such as v may repeat between cases. Where the
// exact digits of a text matter, the script puts brackets around it: '[2.50]' is no number and
// keeps its last zero, while a bare '2.50' would be compared as 2.5. Two results worked out: a
// month added to 2025-01-31 gives February 31, which rolls over to 2025-03-03; in the grouped view
// only the row with q = 3 passes for k = 1, so the total is 3 * 10 = 30.
const ScriptCase kCases[] = {
    {"strftime with SQLite's modifiers (a month added rolls over)",
     "CREATE TABLE d (k INTEGER, t DATETIME);"
     "INSERT INTO d VALUES (1, '2025-01-31 10:20:30'), (2, '2024-12-15');"
     "CREATE VIEW v AS SELECT k, strftime('%Y-%m-%d %H:%M:%S', t, '+1 months') AS a, strftime('%d/%m/%Y', t) AS b,"
     " strftime('%Y-%m-01 00:00:00', t, '-' || k || ' days') AS c,"
     " strftime('%Y-%m-%d', t, 'start of month', '+1 month', '-1 day') AS e, strftime('%Y', t, 'nonsense') AS f "
     "FROM d;",
     "SELECT * FROM v",
     {"1 | 2025-03-03 10:20:30 | 31/01/2025 | 2025-01-01 00:00:00 | 2025-01-31 | Null",
      "2 | 2025-01-15 00:00:00 | 15/12/2024 | 2024-12-01 00:00:00 | 2024-12-31 | Null"}},
    {"substr, printf, round, CAST and IFNULL as SQLite reads them",
     "CREATE TABLE c (k INTEGER, v TEXT, r REAL);"
     "INSERT INTO c VALUES (1, NULL, 2.5), (2, '12.7abc', -0.5);"
     "CREATE VIEW v AS SELECT k, substr('MAR-000' || k, -4) AS a, substr('ABCDEF', 0, 3) AS b,"
     " substr('ABCDEF', 4, -2) AS c, printf('%.2f', r) AS d, round(r) AS e, round(1.2345, 2) AS f,"
     " CAST(IFNULL(v, 0) AS INTEGER) AS g, CAST(r * 3 AS INTEGER) AS h, CAST(v AS REAL) AS i,"
     " IFNULL(v, '') AS j, length(k * 100) AS l FROM c;",
     "SELECT * FROM v",
     // ("0001" and "2.50" read as the numbers they hold)
     {"1 | 1 | AB | BC | 2.5 | 3 | 1.23 | 0 | 7 | Null |  | 3",
      "2 | 2 | AB | BC | -0.5 | -1 | 1.23 | 12 | -1 | 12.7 | 12.7abc | 3"}},
    {"printf writes reals as SQLite does: halves and a hair below them, signs of zero, 16 digits",
     "CREATE TABLE pf (k INTEGER, r REAL);"
     "INSERT INTO pf VALUES (1, 2.5), (2, 0.125), (3, -0.001), (4, 0.125 - 1.0 / 72057594037927936),"
     " (5, 1.5 - 1.0 / 4503599627370496), (6, 29574963966907.125), (7, 2.675);"
     "CREATE VIEW vpf AS SELECT k, '[' || printf('%.2f', r) || ']' AS TwoPlaces,"
     " '[' || printf('%.0f', r) || ']' AS NoPlaces, '[' || printf('%.1f', r * 3) || ']' AS Tripled FROM pf;",
     "SELECT * FROM vpf",
     {"1 | [2.50] | [3] | [7.5]", "2 | [0.13] | [0] | [0.4]", "3 | [-0.00] | [-0] | [-0.0]", "4 | [0.13] | [0] | [0.4]",
      "5 | [1.50] | [2] | [4.5]", "6 | [29574963966907.12] | [29574963966907] | [88724891900721.4]",
      "7 | [2.68] | [3] | [8.0]"}},
    {"columns named as the script declares them: tables, a column added, a table and a column renamed, views",
     "CREATE TABLE docThing (ThingID INTEGER PRIMARY KEY, [Folio Text] TEXT, Total REAL, lower_case INTEGER);"
     "INSERT INTO docThing VALUES (1, 'A-1', 10, 0);"
     "CREATE VIEW vwThing AS SELECT t.thingid, total AS Amount, t.Total * 2 AS Twice, \"folio text\" FROM docThing t;"
     "ALTER TABLE docThing ADD COLUMN AddedLater TEXT;"
     "CREATE TABLE docPartNew (PartID INTEGER PRIMARY KEY, OwnerID INTEGER, NewName TEXT);"
     "INSERT INTO docPartNew VALUES (5, 1, 'x');"
     "ALTER TABLE docPartNew RENAME TO docPart; ALTER TABLE docPart RENAME COLUMN NewName TO Renamed;"
     "CREATE VIEW vwBoth AS SELECT d.*, v.Amount, v.twice, v.\"FOLIO TEXT\" AS FolioAgain, p.*"
     " FROM docThing AS d, vwThing AS v, docPart AS p;",
     "SELECT * FROM vwBoth",
     {"1 | A-1 | 10 | 0 | Null | 10 | 20 | A-1 | 5 | 1 | x"}},
    {"IS compares with Null as a value; MAX of several values is Null when one is",
     "CREATE TABLE n (k INTEGER, a INTEGER, b INTEGER);"
     "INSERT INTO n VALUES (1, NULL, NULL), (2, 1, NULL), (3, 2, 2), (4, 3, 1);"
     "CREATE VIEW v AS SELECT k, CASE WHEN a IS b THEN 'same' ELSE 'other' END AS s,"
     " CASE WHEN a IS NOT b THEN 1 ELSE 0 END AS d, MAX(a, b) AS m, MIN(a, k) AS l FROM n;",
     "SELECT * FROM v",
     {"1 | same | 0 | Null | Null", "2 | other | 1 | Null | 1", "3 | same | 0 | 2 | 2", "4 | other | 1 | 3 | 3"}},
    {"NOT NULL ON CONFLICT REPLACE takes the default on insert and update; keys go past explicit ones",
     "CREATE TABLE f (id INTEGER PRIMARY KEY AUTOINCREMENT, flag BOOLEAN NOT NULL ON CONFLICT REPLACE DEFAULT 0,"
     " name TEXT COLLATE NOCASE);"
     "INSERT INTO f (flag, name) VALUES (NULL, 'a');"
     "INSERT INTO f (id, flag, name) VALUES (10, -1, 'b');"
     "INSERT INTO f (flag, name) VALUES (NULL, 'c');"
     "UPDATE f SET flag = NULL WHERE name = 'B';",
     "SELECT id, flag, name FROM f",
     {"1 | 0 | a", "10 | 0 | b", "11 | 0 | c"}},
    {"a view dropped and made again keeps the views that read it",
     "CREATE TABLE a (x INTEGER); INSERT INTO a VALUES (1);"
     "CREATE VIEW v1 AS SELECT x FROM a; CREATE VIEW v2 AS SELECT x * 2 AS y FROM v1;"
     "DROP VIEW v1; CREATE VIEW v1 AS SELECT x + 10 AS x FROM a;",
     "SELECT y FROM v2",
     {"22"}},
    {"a table rebuilt under its old name keeps the views that read it",
     "CREATE TABLE t (x INTEGER); CREATE VIEW vt AS SELECT x FROM t;"
     "CREATE TABLE tNew (x INTEGER, z INTEGER PRIMARY KEY AUTOINCREMENT); INSERT INTO tNew (x) VALUES (4);"
     "DROP TABLE t; PRAGMA legacy_alter_table = ON; ALTER TABLE tNew RENAME TO t; PRAGMA legacy_alter_table = OFF;",
     "SELECT x FROM vt",
     {"4"}},
    {"a view of * shows a column added to its table later",
     "CREATE TABLE s (a INTEGER); CREATE VIEW IF NOT EXISTS vs AS SELECT * FROM s;"
     "ALTER TABLE s ADD COLUMN b TEXT COLLATE NOCASE; INSERT INTO s VALUES (1, 'x');",
     "SELECT * FROM vs",
     {"1 | x"}},
    {"a grouped view takes columns the grouping does not hold",
     "CREATE TABLE g (k INTEGER, n TEXT, q REAL);"
     "INSERT INTO g VALUES (1, 'a', 2), (1, 'a', 3), (2, 'b', 5);"
     "CREATE VIEW vg AS SELECT k, n, SUM(q) * CASE WHEN n = 'a' THEN 10 ELSE 1 END AS total,"
     " group_concat(n, ';') AS names FROM g WHERE k = 2 OR q > 2 GROUP BY k;",
     "SELECT * FROM vg",
     {"1 | a | 30 | a", "2 | b | 5 | b"}},
    {"a trigger with WHEN counts the row's versions",
     "CREATE TABLE r (id INTEGER PRIMARY KEY, v INTEGER NOT NULL DEFAULT 0, u INTEGER, n TEXT);"
     "CREATE TRIGGER IF NOT EXISTS r_v AFTER UPDATE ON r WHEN NEW.v IS OLD.v AND NEW.u IS OLD.u "
     "BEGIN UPDATE r SET v = OLD.v + 1 WHERE id = NEW.id; END;"
     "INSERT INTO r (id, n) VALUES (1, 'a'), (2, 'z');"
     "UPDATE r SET n = 'b' WHERE id = 1; UPDATE r SET u = 5 WHERE id = 1; UPDATE r SET n = 'c', v = 7 WHERE id = 2;",
     "SELECT id, v, u, n FROM r",
     {"1 | 1 | 5 | b", "2 | 7 | Null | c"}},
    {"an INSTEAD OF trigger writes a view's column to its table",
     "CREATE TABLE p (id INTEGER PRIMARY KEY, paid REAL); INSERT INTO p VALUES (1, 0), (2, 0);"
     "CREATE VIEW vp AS SELECT id, paid AS amount FROM p;"
     "CREATE TRIGGER vp_u INSTEAD OF UPDATE OF amount ON vp BEGIN"
     " UPDATE p SET paid = NEW.amount WHERE id = OLD.id; END;"
     "UPDATE vp SET amount = 5 WHERE id = 1;",
     "SELECT id, paid FROM p",
     {"1 | 5", "2 | 0"}},
    {"a temporary table and rowid",
     "CREATE TABLE o (name TEXT); INSERT INTO o VALUES ('b'), ('a'), ('b');"
     "CREATE TEMP TABLE rank AS SELECT rowid AS OldRow, ROW_NUMBER() OVER (PARTITION BY name ORDER BY rowid) AS Place"
     " FROM o;"
     "CREATE TABLE kept (name TEXT);"
     "INSERT INTO kept SELECT name FROM o WHERE rowid IN (SELECT OldRow FROM temp.rank WHERE Place = 1);"
     "DROP TABLE temp.rank;",
     "SELECT name FROM kept",
     {"a", "b"}},
};

// SQLite runs first and is checked against the written rows, then the server is checked against
// what SQLite gave. A difference therefore tells which side moved. An ASSERT that fails leaves the
// test, so the cases after it do not run; a failed EXPECT lets them go on.
TEST(SqliteScriptOnServer, MeansWhatItMeansOnSqlite) {
    SERVERDB_REQUIRE_SERVER();
    for (const ScriptCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new in-memory database for each turn of the loop, gone with `file`.
        auto file = engine::DataLayer::open(":memory:");
        platform::db::detail::execScript(file->nativeHandle(), c.script, "script");
        const servercmp::Rows want = servercmp::read(*file, c.query);
        // Without this stop, a query failing on SQLite would leave no rows to compare the server
        // with.
        ASSERT_EQ(want.failure, "");
        EXPECT_EQ(want.rows, c.rows);

        // Made inside the loop, so the schema is dropped before the next case. `db` below borrows
        // this object's connection and is declared after it, so it is destroyed first.
        ServerSchema server;
        platform::db::PgSchemaConnection db(*server.layer->server());
        // The script goes through PgSchemaConnection, not execNative, because its text is SQLite's
        // and not the server's. If it throws, the test returns here and the schema is still
        // dropped.
        ASSERT_NO_THROW(db.execScript(c.script, "script"));
        const servercmp::Rows got = servercmp::read(*server.layer, c.query);
        EXPECT_EQ(got.failure, "");
        // The comparison minds upper and lower case. PostgreSQL folds unquoted names to lower
        // case, so AddedLater coming back as addedlater would fail here even with equal rows.
        EXPECT_EQ(got.columns, want.columns);
        EXPECT_EQ(got.rows, want.rows);
    }
}

}  // namespace
