// The server connection: the password never in the address and only from a file nobody else can
// read, statements and keys, nested transactions, the server's error codes.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "PgTestServer.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DataLayerTestSupport.h"
#include "platform/engine/JetTranslator.h"
#include "platform/engine/PgServerMessages.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;

// A password file in a folder of the test's own, with the given permissions.
class PasswordFile {
public:
    PasswordFile(const std::string& text, fs::perms perms) {
        dir_ = fs::temp_directory_path() / ("pgpass-test-" + std::to_string(::getpid()) + "-" + std::to_string(++n_));
        fs::create_directories(dir_);
        path = (dir_ / "clave").string();
        std::ofstream(path) << text << "\n";
        fs::permissions(path, perms);
    }
    ~PasswordFile() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    PasswordFile(const PasswordFile&) = delete;
    PasswordFile& operator=(const PasswordFile&) = delete;
    std::string path;

private:
    fs::path dir_;
    static inline int n_ = 0;
};

std::string failureOf(const std::string& url, const std::string& passwordFile = {}) {
    std::string description;
    EXPECT_EQ(dltest::errorOf([&] { engine::PgConnection::open(url, passwordFile); }, &description),
              engine::DatabaseError);
    return description;
}

// A password written in the address is refused before anything is sent, and the message does
// not repeat it.
TEST(PgConnection, PasswordInTheAddressIsRefused) {
    for (const char* url :
         {"postgresql://ana:Secreto9@localhost/empresa", "postgresql:///empresa?host=/nonexistent&password=Secreto9"}) {
        SCOPED_TRACE(url);
        std::string why = failureOf(url);
        EXPECT_NE(why.find("contraseña no puede ir en la dirección"), std::string::npos) << why;
        EXPECT_EQ(why.find("Secreto9"), std::string::npos) << why;
    }
}

// A password file others can read or change, or that is missing, is refused (its content never
// shown); one only its owner reads is taken.
TEST(PgConnection, PasswordFileMustBeTheUsersAlone) {
    const std::string nowhere = "postgresql:///empresa?host=/nonexistent-socket-folder";
    {
        PasswordFile open("Secreto9", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        std::string why = failureOf(nowhere, open.path);
        EXPECT_NE(why.find("otros usuarios"), std::string::npos) << why;
        EXPECT_EQ(why.find("Secreto9"), std::string::npos) << why;
    }
    {
        PasswordFile writable("Secreto9", fs::perms::owner_read | fs::perms::others_write);
        EXPECT_NE(failureOf(nowhere, writable.path).find("otros usuarios"), std::string::npos);
    }
    EXPECT_NE(failureOf(nowhere, "/nonexistent/clave").find("No se encontró el archivo de contraseña"),
              std::string::npos);
    {
        // The file passes: what fails then is reaching the server, and the password is not in that
        // message either.
        PasswordFile good("Secreto9", fs::perms::owner_read | fs::perms::owner_write);
        std::string why = failureOf(nowhere, good.path);
        EXPECT_NE(why.find("No se pudo conectar con el servidor de la base de datos: no responde en la dirección dada"),
                  std::string::npos)
            << why;
        EXPECT_EQ(why.find("Secreto9"), std::string::npos) << why;
    }
}

// What failed on the server, as the user reads it: a statement the server ended at the wait limit,
// a server process stopped (SIGSTOP, as a server hung or cut off) that answers nothing, in and out
// of a transaction, and a connection the server ended. Each fails within the limit and its margin
// with a Spanish text; the stopped process is let go again at the end.
TEST(PgConnection, AServerThatDoesNotAnswerOrGoesAwayIsToldInSpanish) {
    PGTEST_REQUIRE_SERVER();
    const testsupport::ScopedEnv limit("DOCUMENTS_SERVER_SECONDS", "1");
    pgtest::Schema s;
    s.db->execute("CREATE TABLE docBalance (ID INTEGER PRIMARY KEY, Paid DOUBLE)");
    s.db->execute("INSERT INTO docBalance VALUES (1, 0)");
    const auto failureOf = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const rt::Error& e) {
            return e.description();
        }
        return "(no failure)";
    };
    const std::string ended =
        "El servidor de la base de datos no respondió en 1 segundo: la operación se detuvo y no se guardó nada. Vuelva "
        "a intentarlo; si sigue así, avise a quien administra el servidor.";
    const std::string noAnswer =
        "El servidor de la base de datos no respondió en 1 segundo: se dejó de esperar y la operación no terminó. "
        "Compruebe lo guardado cuando el servidor vuelva a responder.";
    const std::string lost =
        "Se perdió la conexión con el servidor de la base de datos (se detuvo o la red se cortó): la operación no "
        "terminó. Compruebe lo guardado cuando vuelva a abrir la base de datos.";

    // The limits go to the server with whatever options the address gives it.
    {
        const std::string address = pgtest::serverAddress();
        auto withOptions = engine::PgConnection::open(address + (address.find('?') == std::string::npos ? "?" : "&") +
                                                      "options=-c%20work_mem%3D7MB");
        EXPECT_EQ(dltest::text(withOptions->queryNative("SHOW work_mem").rows.at(0).at(0)), "7MB");
        EXPECT_EQ(dltest::text(withOptions->queryNative("SHOW statement_timeout").rows.at(0).at(0)), "1s");
        EXPECT_EQ(dltest::text(withOptions->queryNative("SHOW idle_in_transaction_session_timeout").rows.at(0).at(0)),
                  "1s");
    }
    // A statement longer than the limit: the server ends it, the connection stays.
    EXPECT_EQ(failureOf([&] { s.db->queryNative("SELECT pg_sleep(4)"); }), ended);
    EXPECT_EQ(dltest::text(s.db->scalar("SELECT Paid FROM docBalance WHERE ID = 1")), "0");

    // The server's process stopped: out of a transaction, and in one (a save's statements).
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "alone");
        auto user = s.anotherUser();
        const pid_t process = static_cast<pid_t>(user->scalar("SELECT pg_backend_pid()").toDouble());
        if (inTransaction) user->beginTransaction();
        ASSERT_EQ(::kill(process, SIGSTOP), 0);
        struct LetGo {
            pid_t process;
            ~LetGo() { ::kill(process, SIGCONT); }
        } letGo{process};
        EXPECT_EQ(failureOf([&] { user->execute("UPDATE docBalance SET Paid = 5 WHERE ID = 1"); }), noAnswer);
        // The connection was given up: what follows on it says so at once.
        EXPECT_EQ(failureOf([&] { user->scalar("SELECT 1"); }), noAnswer);
    }
    EXPECT_EQ(dltest::text(s.db->scalar("SELECT Paid FROM docBalance WHERE ID = 1")), "0");

    // A connection the server ends (the server stopped, an administrator's command).
    auto user = s.anotherUser();
    const std::string process = dltest::text(user->scalar("SELECT pg_backend_pid()"));
    s.db->queryNative("SELECT pg_terminate_backend(" + process + ")");
    EXPECT_EQ(failureOf([&] { user->execute("UPDATE docBalance SET Paid = 7 WHERE ID = 1"); }), lost);
}

// The connections that could not be opened, told in Spanish from libpq's and the server's words.
TEST(PgServerMessages, ConnectionFailuresAreToldInSpanish) {
    const struct {
        const char* libpq;
        bool needed, used;
        const char* said;
    } cases[] = {
        {"connection to server on socket \"/tmp/.s.PGSQL.5432\" failed: fe_sendauth: no password supplied", true, false,
         "El servidor de la base de datos pide la contraseña de «ana» y no se dio ninguna: guárdela en un archivo que "
         "solo usted pueda leer (--password-file) o en ~/.pgpass."},
        {"connection to server at \"10.0.0.5\", port 5432 failed: FATAL:  password authentication failed for user "
         "\"ana\"",
         true, true,
         "El servidor de la base de datos rechazó al usuario «ana»: la contraseña no es correcta, o ese usuario no "
         "puede entrar desde aquí."},
        {"connection to server on socket \"/tmp/.s.PGSQL.5432\" failed: FATAL:  role \"ana\" does not exist", false,
         false, "El servidor de la base de datos no tiene el usuario «ana»."},
        {"connection to server on socket \"/tmp/.s.PGSQL.5432\" failed: FATAL:  database \"empresa\" does not exist",
         false, false, "El servidor no tiene la base de datos «empresa»."},
        {"connection to server at \"10.0.0.5\", port 5432 failed: Connection refused\n\tIs the server running on that "
         "host and accepting TCP/IP connections?",
         false, false,
         "No se pudo conectar con el servidor de la base de datos: no responde en la dirección dada (compruebe que "
         "esté encendido y que la red llegue a él)."},
        {"connection to server at \"10.0.0.5\", port 5432 failed: timeout expired", false, false,
         "No se pudo conectar con el servidor de la base de datos: no responde en la dirección dada (compruebe que "
         "esté encendido y que la red llegue a él)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.libpq);
        EXPECT_EQ(engine::pgConnectFailureText(c.libpq, "ana", "empresa", c.needed, c.used), c.said);
    }
}

// The PostgreSQL forms of the dialect where they differ from SQLite's.
TEST(PgConnection, TranslationWritesPostgresForms) {
    struct Case {
        const char* jet;
        const char* pg;
    };
    const Case cases[] = {
        {"SELECT [Doc Total], Folio FROM [docDocument] WHERE ID = ?",
         "SELECT \"doc total\", Folio FROM \"docdocument\" WHERE ID = $1"},
        {"SELECT N FROM (SELECT N FROM t) WHERE N > 0", "SELECT N FROM (SELECT N FROM t) AS \"q__1\" WHERE N > 0"},
        {"SELECT N FROM t WHERE Flag", "SELECT N FROM t WHERE (Flag) <> 0"},
        {"SELECT N FROM t WHERE Not Flag And N = 1", "SELECT N FROM t WHERE jetnot(Flag) <> 0 AND N = 1"},
        {"SELECT IsNull(A, 0) AS B FROM t", "SELECT coalesce (A, 0) AS B FROM t"},
        {"CREATE TABLE x (ID COUNTER PRIMARY KEY, V TEXT(20), M MEMO, B YESNO, P CURRENCY)",
         "CREATE TABLE x (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, V VARCHAR (20) COLLATE JETTEXT, "
         "M TEXT COLLATE JETTEXT, B JETBOOLEAN, P NUMERIC(19,4))"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::translateJet(c.jet, {}, engine::SqlTarget::PostgreSQL).sql, c.pg) << c.jet;
}

TEST(PgConnection, KeysStatementsAndNestedTransactions) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    engine::PgConnection& db = *s.db;
    db.execute("CREATE TABLE docFolio (ID AUTOINCREMENT PRIMARY KEY, Serie TEXT(10), Folio LONG)");
    db.execute("CREATE UNIQUE INDEX uxFolio ON docFolio (Serie, Folio)");
    EXPECT_EQ(db.insertReturningKey("INSERT INTO docFolio (Serie, Folio) VALUES (?, ?)", "ID",
                                    {rt::Variant("A"), rt::Variant(1)}),
              1);
    EXPECT_EQ(db.insertReturningKey("INSERT INTO docFolio (Serie, Folio) VALUES (?, ?)", "ID",
                                    {rt::Variant("A"), rt::Variant(2)}),
              2);

    // The unique index compares through the collation: "a" is "A".
    std::string why;
    EXPECT_EQ(dltest::errorOf([&] { db.execute("INSERT INTO docFolio (Serie, Folio) VALUES ('a', 1)"); }, &why),
              engine::DatabaseError);
    EXPECT_EQ(db.lastSqlState(), "23505") << why;

    // An inner level rolled back takes only its own rows, even after a failed statement in it.
    db.beginTransaction();
    db.execute("INSERT INTO docFolio (Serie, Folio) VALUES ('B', 1)");
    db.beginTransaction();
    db.execute("INSERT INTO docFolio (Serie, Folio) VALUES ('B', 2)");
    EXPECT_EQ(dltest::errorOf([&] { db.execute("INSERT INTO docFolio (Serie, Folio) VALUES ('b', 1)"); }),
              engine::DatabaseError);
    db.rollbackTransaction();
    EXPECT_EQ(db.transactionDepth(), 1);
    db.commitTransaction();
    EXPECT_EQ(dltest::text(db.scalar("SELECT Count(*) FROM docFolio WHERE Serie = ?", {rt::Variant("b")})), "1");
    EXPECT_EQ(db.execute("UPDATE docFolio SET Folio = Folio + 10 WHERE Serie = 'a'"), 2);

    // The outer level rolled back leaves nothing.
    db.beginTransaction();
    db.execute("DELETE FROM docFolio");
    db.rollbackTransaction();
    EXPECT_EQ(dltest::text(db.scalar("SELECT Max(Folio) FROM docFolio")), "12");
    EXPECT_EQ(dltest::text(db.scalar("SELECT Folio FROM docFolio WHERE ID = -1")), "NULL");
}

// Inside a transaction each statement runs under a savepoint of its own, sent with it: every kind
// of statement gives what it gives outside one, a failed one reports the server's code and
// message and takes back only itself, and no savepoint is left behind once a statement is done.
// One row's INSERT run for several rows in one statement: the rows in their order with their
// values, one message; a text whose VALUES are not all parameters is left to its caller, nothing
// run.
TEST(PgConnection, AnInsertOfOneRowRunsForSeveralRows) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    engine::PgConnection& db = *s.db;
    db.execute("CREATE TABLE docNote (NoteID INTEGER PRIMARY KEY, Body TEXT(20), Amount DOUBLE)");
    const rt::Variant values[] = {rt::Variant(3), rt::Variant("tres"), rt::Variant(0.5),
                                  rt::Variant(1), rt::Variant::null(), rt::Variant(-2.25),
                                  rt::Variant(2), rt::Variant("dos"),  rt::Variant::null()};
    std::vector<const rt::Variant*> refs;
    for (const rt::Variant& v : values) refs.push_back(&v);
    const std::uint64_t before = db.messagesSent();
    EXPECT_EQ(db.executeRows("INSERT INTO docNote (NoteID, Body, Amount) VALUES (?, ?, ?)", 3, refs), 3);
    EXPECT_EQ(db.messagesSent() - before, 1u);
    std::vector<std::string> got;
    for (const auto& row : db.query("SELECT NoteID, Body, Amount FROM docNote ORDER BY NoteID").rows)
        got.push_back(rt::CStr(row[0]) + "|" + (row[1].isNull() ? "NULL" : rt::CStr(row[1])) + "|" +
                      (row[2].isNull() ? "NULL" : rt::CStr(row[2])));
    EXPECT_EQ(got, (std::vector<std::string>{"1|NULL|-2.25", "2|dos|NULL", "3|tres|0.5"}));

    const rt::Variant more[] = {rt::Variant(4), rt::Variant(5)};
    EXPECT_FALSE(db.executeRows("INSERT INTO docNote (NoteID, Body) VALUES (?, 'fijo')", 2, {&more[0], &more[1]}));
    EXPECT_EQ(rt::CStr(db.scalar("SELECT Count(*) FROM docNote")), "3");

    // Fewer rows than a statement made before, then more: each row still takes its own values.
    int next = 10;
    for (const std::size_t rows : {std::size_t{2}, std::size_t{5}, std::size_t{4}}) {
        SCOPED_TRACE(rows);
        db.execute("DELETE FROM docNote");
        std::vector<rt::Variant> batch;
        std::vector<std::string> want;
        for (std::size_t r = 0; r < rows; ++r, ++next) {
            batch.insert(batch.end(),
                         {rt::Variant(next), rt::Variant("n" + std::to_string(next)), rt::Variant(next / 4.0)});
            want.push_back(std::to_string(next) + "|n" + std::to_string(next) + "|" +
                           rt::CStr(rt::Variant(next / 4.0)));
        }
        std::vector<const rt::Variant*> batchRefs;
        for (const rt::Variant& v : batch) batchRefs.push_back(&v);
        EXPECT_EQ(db.executeRows("INSERT INTO docNote (NoteID, Body, Amount) VALUES (?, ?, ?)", rows, batchRefs),
                  static_cast<int>(rows));
        std::vector<std::string> stored;
        for (const auto& row : db.query("SELECT NoteID, Body, Amount FROM docNote ORDER BY NoteID").rows)
            stored.push_back(rt::CStr(row[0]) + "|" + rt::CStr(row[1]) + "|" + rt::CStr(row[2]));
        EXPECT_EQ(stored, want);
    }
}

TEST(PgConnection, StatementsInsideATransactionRunUnderTheirOwnSavepoint) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    engine::PgConnection& db = *s.db;
    db.execute("CREATE TABLE docNote (ID AUTOINCREMENT PRIMARY KEY, Body TEXT(20))");
    db.execute("CREATE UNIQUE INDEX uxNote ON docNote (Body)");
    db.beginTransaction();
    EXPECT_EQ(db.insertReturningKey("INSERT INTO docNote (Body) VALUES (?)", "ID", {rt::Variant("uno")}), 1);
    EXPECT_EQ(db.execute("INSERT INTO docNote (Body) VALUES (?)", {rt::Variant("dos")}), 1);
    db.execute("CREATE TABLE docOther (ID LONG PRIMARY KEY)");  // DDL runs unprepared
    db.execute("INSERT INTO docOther (ID) VALUES (7)");
    struct Failure {
        const char* what;
        std::function<void()> run;
        const char* state;
    };
    const std::vector<Failure> failures = {
        {"a prepared write", [&] { db.execute("INSERT INTO docNote (Body) VALUES ('UNO')"); }, "23505"},
        {"a key read back", [&] { db.insertReturningKey("INSERT INTO docNote (Body) VALUES ('Dos')", "ID"); }, "23505"},
        {"a query", [&] { db.query("SELECT Body FROM docNote WHERE ID = 1 / (ID - ID)"); }, "22012"},
        {"DDL", [&] { db.execute("CREATE TABLE docOther (ID LONG)"); }, "42P07"},
        {"PostgreSQL text", [&] { db.queryNative("SELECT 1 / (count(*) - count(*)) FROM docnote"); }, "22012"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        std::string why;
        EXPECT_EQ(dltest::errorOf(f.run, &why), engine::DatabaseError);
        EXPECT_EQ(db.lastSqlState(), f.state) << why;
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(db.transactionDepth(), 1);
    }
    const engine::PgRows rows = db.query("SELECT ID, Body FROM docNote ORDER BY ID");
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(dltest::text(rows.rows[1][1]), "dos");
    EXPECT_EQ(dltest::text(db.scalar("SELECT Count(*) FROM docOther")), "1");
    EXPECT_EQ(db.lastSqlState(), "");
    // Every statement's savepoint is released: none of that name is left to go back to.
    EXPECT_EQ(dltest::errorOf([&] { db.execNative("ROLLBACK TO SAVEPOINT jet_statement"); }), engine::DatabaseError);
    db.rollbackTransaction();
    EXPECT_EQ(dltest::text(db.scalar("SELECT Count(*) FROM docNote")), "0");
}

// A value of a type no column takes (an object) is refused before anything runs.
TEST(PgConnection, ValuesAreBoundNeverPasted) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    engine::PgConnection& db = *s.db;
    db.execute("CREATE TABLE c (ID INTEGER PRIMARY KEY, Name TEXT(60))");
    const std::string hostile = "x'); DROP TABLE c; --";
    db.execute("INSERT INTO c (ID, Name) VALUES (?, ?)", {rt::Variant(1), rt::Variant(hostile)});
    EXPECT_EQ(dltest::text(db.scalar("SELECT Name FROM c WHERE Name Like ?", {rt::Variant("*DROP*")})), hostile);
    EXPECT_EQ(dltest::errorOf([&] {
                  db.execute("SELECT ? FROM c", {rt::Variant(1), rt::Variant(2)});
              }),
              engine::DatabaseError);
}

// Each kind of value reaches the server as the text the file's SQL would give it (flags as -1 and
// 0, numbers in the language's 15-digit form, dates as stored text), several in one statement,
// each in its own place.
TEST(PgConnection, ValuesReachTheServerAsTheirTexts) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    struct Case {
        const char* what;
        rt::Variant value;
        std::string text;
    };
    const double serial = rt::DateSerial(2024, 1, 31) + rt::TimeSerial(14, 5, 9);
    const std::vector<Case> cases = {
        {"true", rt::Variant(true), "-1"},
        {"false", rt::Variant(false), "0"},
        {"an Integer", rt::Variant(std::int16_t{-32768}), "-32768"},
        {"a Long", rt::Variant(std::int32_t{2147483647}), "2147483647"},
        {"an amount", rt::Variant(12.5), "12.5"},
        {"a sum with a binary tail", rt::Variant(0.1 + 0.2), "0.3"},
        {"a large number", rt::Variant(-1.5e300), rt::numberToString(-1.5e300)},
        {"not a number", rt::Variant(std::nan("")), rt::numberToString(std::nan(""))},
        {"infinity", rt::Variant(std::numeric_limits<double>::infinity()),
         rt::numberToString(std::numeric_limits<double>::infinity())},
        {"a date", rt::Variant::date(serial), "2024-01-31 14:05:09"},
        {"a date of the first century", rt::Variant::date(rt::DateSerial(100, 3, 1)), "0100-03-01 00:00:00"},
        {"a text", rt::Variant("Artículo"), "Artículo"},
    };
    engine::Params params;
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        params.push_back(cases[i].value);
        sql += (i ? ", $" : "$") + std::to_string(i + 1) + "::text";
    }
    const engine::PgRows got = s.db->queryNative(sql, params);
    ASSERT_EQ(got.rows.size(), 1u);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(dltest::text(got.rows[0][i]), cases[i].text);
    }
}

// Numbers come back as the values the server's texts say, the special and the out-of-range ones
// included; a whole number beyond 32 bits as a Double.
TEST(PgConnection, NumbersReadBackAsTheServerWritesThem) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    engine::PgRows got = s.db->queryNative(
        "SELECT 'NaN'::float8, 'Infinity'::float8, '-Infinity'::float8, ('1' || repeat('0', 400))::numeric, "
        "0.1::float8, 12.5000::numeric, -0.000015::float8, 9223372036854775807::bigint, (-2147483648)::int4, "
        "(-32768)::int2, 2147483648::bigint");
    ASSERT_EQ(got.rows.size(), 1u);
    const std::vector<rt::Variant>& v = got.rows[0];
    EXPECT_TRUE(std::isnan(v[0].doubleValue()));
    EXPECT_EQ(v[1].doubleValue(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(v[2].doubleValue(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(v[3].doubleValue(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(v[4].doubleValue(), 0.1);
    EXPECT_EQ(v[5].doubleValue(), 12.5);
    EXPECT_EQ(v[6].doubleValue(), -0.000015);
    EXPECT_EQ(v[7].doubleValue(), 9223372036854775807.0);
    EXPECT_EQ(v[8].type(), rt::VarType::Long);
    EXPECT_EQ(v[8].longValue(), -2147483647 - 1);
    EXPECT_EQ(v[9].longValue(), -32768);
    EXPECT_EQ(v[10].type(), rt::VarType::Double);
    EXPECT_EQ(v[10].doubleValue(), 2147483648.0);
}

// Rows read one query after another, each gone before the next (the room of their vectors kept
// for the next ones): every result holds its own columns and values, none left from before.
TEST(PgConnection, EachQuerysRowsHoldOnlyItsOwnColumnsAndValues) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    engine::PgConnection& db = *s.db;
    db.execute("CREATE TABLE docPart (ID LONG PRIMARY KEY, Code TEXT(20), Price DOUBLE, Note TEXT(40))");
    for (int i = 1; i <= 70; ++i)
        db.execute("INSERT INTO docPart (ID, Code, Price, Note) VALUES (?, ?, ?, ?)",
                   {rt::Variant(i), rt::Variant("P-" + std::to_string(i)), rt::Variant(i * 1.5),
                    i % 2 ? rt::Variant::null() : rt::Variant("par")});
    struct Case {
        const char* jet;
        std::vector<std::string> names;
        std::size_t rows;
        std::string lastRow;  // the last row's values as texts, "|" between them, "<null>" for Null
    };
    const std::vector<Case> cases = {
        {"SELECT ID, Code, Price, Note FROM docPart WHERE ID <= 3 ORDER BY ID",
         {"id", "code", "price", "note"},
         3,
         "3|P-3|4.5|<null>"},
        {"SELECT Code FROM docPart WHERE ID IN (4, 5) ORDER BY ID", {"code"}, 2, "P-5"},
        {"SELECT Note, ID FROM docPart WHERE ID = 6", {"note", "id"}, 1, "par|6"},
        {"SELECT ID FROM docPart WHERE ID = 0", {"id"}, 0, ""},
        {"SELECT ID, Price FROM docPart ORDER BY ID", {"id", "price"}, 70, "70|105"},
        {"SELECT Price, Code, ID FROM docPart WHERE ID = 2", {"price", "code", "id"}, 1, "3|P-2|2"},
    };
    auto lastRowText = [](const engine::PgRows& got) {
        std::string out;
        if (got.rows.empty()) return out;
        for (const rt::Variant& v : got.rows.back()) {
            if (!out.empty()) out += '|';
            out += v.isNull() ? "<null>" : dltest::text(v);
        }
        return out;
    };
    std::vector<engine::PgRows> copies;  // a copy outlives its original
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.jet);
            const engine::PgRows got = db.query(c.jet);
            EXPECT_EQ(got.names, c.names);
            EXPECT_EQ(got.tables.size(), c.names.size());
            EXPECT_EQ(got.tableColumns.size(), c.names.size());
            ASSERT_EQ(got.rows.size(), c.rows);
            for (const std::vector<rt::Variant>& row : got.rows) EXPECT_EQ(row.size(), c.names.size());
            EXPECT_EQ(lastRowText(got), c.lastRow);
            if (round == 0) copies.push_back(got);
        }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].jet);
        EXPECT_EQ(copies[i].names, cases[i].names);
        EXPECT_EQ(lastRowText(copies[i]), cases[i].lastRow);
    }
}

// A read-then-write unit meets another user's change made between its read and its write: the
// server cancels it, it runs again on the new value, and both changes stay. Meeting one on both
// attempts, it is rolled back and the user is told.
TEST(PgConnection, ReadThenWriteUnitsRunAgainAfterAnotherUsersChange) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    engine::PgConnection& db = *s.db;
    auto other = s.anotherUser();
    db.execute("CREATE TABLE docBalance (ID INTEGER PRIMARY KEY, Paid DOUBLE)");
    db.execute("INSERT INTO docBalance (ID, Paid) VALUES (1, 0)");
    const std::string read = "SELECT Paid FROM docBalance WHERE ID = 1";
    const std::string write = "UPDATE docBalance SET Paid = ? WHERE ID = 1";
    auto othersPayment = [&] {
        other->serializable([&] { other->execute(write, {rt::Variant(other->scalar(read).toDouble() + 10)}); });
    };
    auto payment = [&](int& attempts, int othersOn) {
        db.serializable([&] {
            ++attempts;
            const double paid = db.scalar(read).toDouble();
            if (attempts <= othersOn) othersPayment();  // between this unit's read and its write
            db.execute(write, {rt::Variant(paid + 25)});
        });
    };

    int attempts = 0;
    payment(attempts, 1);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(dltest::text(db.scalar(read)), "35");

    attempts = 0;
    std::string why;
    EXPECT_EQ(dltest::errorOf([&] { payment(attempts, 2); }, &why), engine::DatabaseError);
    EXPECT_EQ(attempts, 2);
    EXPECT_NE(why.find("Otro usuario cambió estos mismos datos"), std::string::npos) << why;
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(dltest::text(db.scalar(read)), "55");  // the other user's two payments, none of the unit's

    // Any other failure is not run again.
    attempts = 0;
    EXPECT_EQ(dltest::errorOf([&] {
                  db.serializable([&] {
                      ++attempts;
                      db.execute("UPDATE docBalance SET Paid = Paid / 0");
                  });
              }),
              engine::DatabaseError);
    EXPECT_EQ(attempts, 1);
}

}  // namespace
