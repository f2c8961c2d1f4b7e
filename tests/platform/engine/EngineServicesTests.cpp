// The engine object and its database-backed services over an in-memory database holding only
// the rows each case needs.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Session.h"
#include "platform/engine/Settings.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "support/ErrorNumber.h"

namespace fs = std::filesystem;
using rt::Variant;

namespace {

// The text columns use NOCASE, so comparisons ignore ASCII case: DLL = 'document' finds the three
// rows stored as 'Document'. The view turns parameter rows into one row per module, so module 101
// becomes DocumentTypeID 5, DocRecipient 1. Several rows are there for edge cases: a key holding
// NULL, a deleted module 5 and a deleted user 8, a currency with no rate, two modules with the
// same document kind, and two owned entities. Changing a row here can move the expected numbers of
// several tests.
constexpr const char* kServicesSchema = R"sql(
CREATE TABLE engParameter ("Key" TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, Value TEXT COLLATE NOCASE);
CREATE TABLE engModule (ModuleID INTEGER PRIMARY KEY, ModuleName TEXT COLLATE NOCASE, DLL TEXT COLLATE NOCASE,
    ModuleIDBase INTEGER, DeletedOn DATETIME);
CREATE TABLE engModuleParameter (ModuleParameterID INTEGER PRIMARY KEY AUTOINCREMENT, ModuleID INTEGER,
    Section TEXT COLLATE NOCASE, ParameterKey TEXT COLLATE NOCASE, Value TEXT COLLATE NOCASE);
CREATE VIEW vwQTVDocumentMainParameters AS SELECT ModuleID,
    MAX(CASE WHEN ParameterKey = 'DocumentTypeID' THEN CAST(Value AS INTEGER) END) AS DocumentTypeID,
    MAX(CASE WHEN ParameterKey = 'DocRecipient' THEN CAST(Value AS INTEGER) END) AS DocRecipient
    FROM engModuleParameter GROUP BY ModuleID;
CREATE TABLE engRefCurrency (CurrencyID INTEGER PRIMARY KEY AUTOINCREMENT, IntlSymbol TEXT COLLATE NOCASE,
    Symbol TEXT COLLATE NOCASE, Currency TEXT COLLATE NOCASE, Rate REAL DEFAULT 0, Alignment TEXT COLLATE NOCASE,
    DeletedOn DATETIME);
CREATE TABLE engTableLog (TableLogID INTEGER PRIMARY KEY AUTOINCREMENT, LogDate DATETIME, UserID INTEGER,
    "Action" TEXT COLLATE NOCASE, WhereText TEXT COLLATE NOCASE, LibraryName TEXT COLLATE NOCASE,
    ObjectName TEXT COLLATE NOCASE, ProcedureName TEXT COLLATE NOCASE);
CREATE TABLE engUser (UserID INTEGER PRIMARY KEY, UserName TEXT COLLATE NOCASE, ContactID INTEGER, GroupID INTEGER,
    LanguageID INTEGER, DeletedOn DATETIME);
CREATE TABLE orgBusinessEntity (BusinessEntityID INTEGER PRIMARY KEY AUTOINCREMENT,
    IsOwned BOOLEAN NOT NULL DEFAULT 0);

INSERT INTO engParameter VALUES ('CurrencyID', '3'), ('CountryID', '412'), ('NullKey', NULL);
INSERT INTO engModule VALUES (101, 'Facturas', 'Document', NULL, NULL), (102, 'Notas', 'Document', NULL, NULL),
    (120, 'Compras', 'Document', NULL, NULL), (86, 'Productos', 'Product', NULL, NULL),
    (5, 'Customer', 'Customer', NULL, '2024-01-01 00:00:00'), (6, 'Customer', 'Clientes', NULL, NULL);
INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, Value) VALUES
    (101, 'Parámetro', 'DocumentTypeID', '5'), (101, 'Parámetro', 'DocRecipient', '1'),
    (101, 'Parámetro', 'StockAffectation', '-1'), (101, 'Folio', 'FolioMandatory', '1'),
    (101, 'Otro', 'QueryPrint', NULL),
    (102, 'Parámetro', 'DocumentTypeID', '5'), (102, 'Parámetro', 'DocRecipient', '1'),
    (120, 'Parámetro', 'DocumentTypeID', '2'), (120, 'Parámetro', 'DocRecipient', '2');
INSERT INTO engRefCurrency (CurrencyID, IntlSymbol, Symbol, Currency, Rate, Alignment) VALUES
    (3, 'MXN', '$', 'Peso', 1, 'L'), (2, 'USD', 'US$', 'Dólar', 17, 'R'), (7, 'EUR', '€', 'Euro', NULL, NULL);
INSERT INTO engUser VALUES (7, 'Ana Díaz', 0, 4, 2, NULL), (8, 'Baja', 0, 1, 1, '2023-05-05 00:00:00');
INSERT INTO orgBusinessEntity VALUES (1, 0), (2, -1), (3, -1);
)sql";

// Each test gets its own fixture object, and with it a new in-memory database, an engine acting
// for user 7 and a log directory of its own, so writes in one test cannot reach another.
class EngineServices : public ::testing::Test {
protected:
    // The connection must be open before exec can load the schema, and the log directory is set
    // last, before a test body can write to it.
    void SetUp() override {
        db = engine::DataLayer::open(":memory:");
        exec(kServicesSchema);
        // The session is filled in by hand and not read from engUser, so fields not set here keep
        // whatever a new Session holds.
        engine::Session s;
        s.UserID = 7;
        s.UserName = "Ana Díaz";
        eng = engine::Engine::create(db, s);
        // The process number and the test name in the path keep test processes running side by
        // side from sharing or deleting each other's log files.
        logDir = (fs::temp_directory_path() / ("engine-services-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                     .string();
        // A run that ended before TearDown may have left files under the same name, and logText
        // would mix them with the new ones.
        fs::remove_all(logDir);
        eng->setLogDirectory(logDir);
    }
    void TearDown() override { fs::remove_all(logDir); }

    // Runs a whole script on the raw SQLite handle, past the data layer. That allows several
    // statements in one call, and lets a test change tables without the engine's own methods
    // taking part.
    void exec(const char* sql) {
        char* msg = nullptr;
        // A fatal assertion returns only from this helper: the test is marked as failed, but the
        // caller goes on with its next line. SQLite sets msg when a statement fails, and the check
        // for null covers a failure without text.
        ASSERT_EQ(sqlite3_exec(db->nativeHandle(), sql, nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    }
    // The table name is joined into the SQL as it is, so pass only fixed names. The scalar goes
    // through CDbl, which accepts whichever numeric type the data layer returns.
    std::int64_t count(const std::string& table) {
        return static_cast<std::int64_t>(rt::CDbl(db->ExecuteScalar("SELECT Count(*) FROM " + table)));
    }
    // Joins the contents of the files in the log directory. Directory order is unspecified, so
    // callers should search for fragments and not rely on positions.
    std::string logText() {
        std::string all;
        // Nothing may have been logged yet, and iterating over a directory that does not exist
        // would throw.
        if (!fs::exists(logDir)) return all;
        for (const auto& f : fs::directory_iterator(logDir)) {
            std::ifstream in(f.path());
            std::stringstream ss;
            ss << in.rdbuf();
            all += ss.str();
        }
        return all;
    }
    // Wraps the fixture's engine in a Variant, so that calls by name through rt::callMethod and
    // rt::getProperty reach the same object as the direct calls. Many tests use both routes to
    // hold them to the same results.
    Variant late() { return Variant(rt::ObjectRef(eng)); }

    std::shared_ptr<engine::DataLayer> db;
    std::shared_ptr<engine::Engine> eng;
    // Also the stem for sibling paths such as ".db" and "-xslt". TearDown removes only the
    // directory itself, so a test that makes a sibling deletes it too.
    std::string logDir;
};

}  // namespace

// No row, a row holding Null and an unknown module all read as an empty text, so a caller cannot
// tell them apart by these two methods. DLookup is the one that returns Null.
TEST_F(EngineServices, MissingDefaultAndMissingModuleParameterReadEmpty) {
    EXPECT_EQ(eng->GetDefaultValue("NoExiste"), "");
    EXPECT_EQ(eng->GetDefaultValue("NullKey"), "");
    EXPECT_EQ(eng->GetDefaultValue("currencyid"), "3");
    EXPECT_EQ(eng->GetModuleParameter(101, "NoExiste"), "");
    EXPECT_EQ(eng->GetModuleParameter(101, "QueryPrint"), "");
    EXPECT_EQ(eng->GetModuleParameter(999, "DocumentTypeID"), "");
    // The stored key is 'StockAffectation'; the different case is deliberate.
    EXPECT_EQ(eng->GetModuleParameter(101, "Stockaffectation"), "-1");
    EXPECT_EQ(eng->GetModuleParameter(120, "DocRecipient"), "2");  // any module, not only one window's

    // The late-bound result must be a Variant holding text, not Null or Empty, which is why its
    // type is checked before its content.
    const Variant missing = rt::callMethod(late(), "GetDefaultValue", {Variant("NoExiste")});
    EXPECT_TRUE(missing.isString());
    EXPECT_EQ(missing.str(), "");
    // The module id arrives as the text "101" and is converted to a number. A text that is no
    // number raises instead, as a later test shows with "abc".
    const Variant param = rt::callMethod(late(), "GetModuleParameter", {Variant("101"), Variant("NoExiste")});
    EXPECT_TRUE(param.isString());
    EXPECT_EQ(param.str(), "");
}

// The two lookups differ only when there is nothing to return: DLookup gives Null and Dlookupvalue
// gives the number 0. Each case is asked directly and by name.
TEST_F(EngineServices, DLookupGivesNullWhereDlookupvalueGivesZero) {
    struct Row {
        const char* expression;
        const char* domain;
        const char* criteria;
    };
    // An aggregate without GROUP BY gives one row even when nothing matches, so the Max case
    // arrives as a row holding Null and not as an empty result.
    const Row nothing[] = {
        {"[Value]", "engParameter", "[Key] = 'NoExiste'"},               // no row
        {"[Value]", "engParameter", "[Key] = 'NullKey'"},                // a row holding Null
        {"Max(ModuleID) as UltimoModulo", "engModule", "ModuleID < 0"},  // aggregate over no rows
    };
    for (const auto& r : nothing) {
        SCOPED_TRACE(r.criteria);
        EXPECT_TRUE(eng->DLookup(r.expression, r.domain, r.criteria).isNull());
        const Variant zero = eng->Dlookupvalue(r.expression, r.domain, r.criteria);
        // The type is checked as well as the value, since a conversion to 0.0 alone would not show
        // that a number came back.
        EXPECT_TRUE(zero.isNumber());
        EXPECT_EQ(rt::CDbl(zero), 0.0);
        const Variant lateZero = rt::callMethod(late(), "Dlookupvalue", {r.expression, r.domain, r.criteria});
        EXPECT_EQ(rt::CDbl(lateZero), 0.0);
        EXPECT_TRUE(rt::callMethod(late(), "DLookup", {r.expression, r.domain, r.criteria}).isNull());
        // The three-argument getValue is Dlookupvalue.
        EXPECT_EQ(rt::CDbl(rt::callMethod(late(), "getValue", {r.expression, r.domain, r.criteria})), 0.0);
    }
    EXPECT_EQ(eng->DLookup("[Value]", "engParameter", "[Key] = 'CountryID'").str(), "412");
    // A value that exists is handed over unchanged: the stored text '412' stays a text and is not
    // turned into a number.
    EXPECT_EQ(eng->Dlookupvalue("[Value]", "engParameter", "[Key] = 'CountryID'").str(), "412");
    EXPECT_EQ(rt::CDbl(eng->Dlookupvalue("Count(*) as N", "engModule", "DLL = 'document'")), 3.0);
    // The question mark is filled from the list of values, so the criteria can be used without
    // writing the value into the SQL.
    EXPECT_EQ(eng->DLookup("ModuleName", "engModule", "ModuleID = ?", {Variant(std::int32_t{86})}).str(), "Productos");
}

// Saving works as insert or update on the key, whatever its case. The two spellings of
// DecimalsOtherAmount must therefore end in one row, which the count of one more than before
// proves.
TEST_F(EngineServices, SaveDefaultValueAddsOrReplacesOneRow) {
    const auto before = count("engParameter");
    eng->SaveDefaultValue("DecimalsOtherAmount", Variant(std::int32_t{6}));
    EXPECT_EQ(eng->GetDefaultValue("DecimalsOtherAmount"), "6");
    eng->SaveDefaultValue("decimalsotheramount", Variant(2.5));
    EXPECT_EQ(eng->GetDefaultValue("DECIMALSOTHERAMOUNT"), "2.5");
    EXPECT_EQ(count("engParameter"), before + 1);
    // True is written as "-1", the numeric form it has in this runtime, and not as "1" or "True".
    eng->SaveDefaultValue("UseLot", Variant(true));
    EXPECT_EQ(eng->GetDefaultValue("UseLot"), "-1");
    // Saving Null over "-1" clears the value: the default reads as an empty text, while DLookup
    // shows Null and not a stored empty string.
    rt::callMethod(late(), "SaveDefaultValue", {Variant("UseLot"), Variant::null()});
    EXPECT_EQ(eng->GetDefaultValue("UseLot"), "");
    EXPECT_TRUE(eng->DLookup("[Value]", "engParameter", "[Key] = 'UseLot'").isNull());
}

// A default once read is kept by the connection; every way of writing engParameter on it, and a
// rollback of such a write, is seen by the next read.
TEST_F(EngineServices, AKeptDefaultFollowsEveryWriteOfItsTable) {
    // One way of changing the table: what labels it in failure output, change performs it, and
    // after is what the next read must return.
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"saved through the engine", [this] { eng->SaveDefaultValue("CurrencyID", Variant("5")); }, "5"},
        {"a statement of the data layer",
         [this] {
             db->ExecuteNonQuery("UPDATE engParameter SET [Value] = ? WHERE [Key] = 'CurrencyID'", {Variant("5")});
         },
         "5"},
        {"a statement on the raw connection",
         [this] { exec("UPDATE engParameter SET Value = '5' WHERE Key = 'CurrencyID'"); }, "5"},
        {"every row deleted", [this] { exec("DELETE FROM engParameter"); }, ""},
        {"the row replaced", [this] { exec("INSERT OR REPLACE INTO engParameter VALUES ('CurrencyID', '5')"); }, "5"},
        {"a write rolled back",
         [this] {
             // The save happens inside a transaction that is then undone, so the value must return
             // to 3 even though 5 was read in between.
             engine::Transaction tx(*db);
             eng->SaveDefaultValue("CurrencyID", Variant("5"));
             // This read gives the connection the chance to keep 5, which is the copy the rollback
             // then has to make invalid.
             EXPECT_EQ(eng->GetDefaultValue("CurrencyID"), "5") << "inside the transaction";
             tx.rollback();
         },
         "3"},
        {"a savepoint rolled back inside a transaction that goes on",
         [this] {
             engine::Transaction outer(*db);
             {
                 // A second Transaction on the same connection nests as a savepoint, so its
                 // rollback undoes only the inner save and leaves the outer one open.
                 engine::Transaction inner(*db);
                 eng->SaveDefaultValue("CurrencyID", Variant("5"));
                 EXPECT_EQ(eng->GetDefaultValue("CurrencyID"), "5") << "inside the savepoint";
                 inner.rollback();
             }
             // Checked before the outer transaction ends, because a kept value dropped only at the
             // final commit would still read 5 here.
             EXPECT_EQ(eng->GetDefaultValue("CurrencyID"), "3") << "after the savepoint";
             outer.commit();
         },
         "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier cases leave the value at 5 or the table empty, so the row is put back to 3 each
        // time. Deleting a row that is not there does no harm, and deleting first avoids a clash
        // on the primary key.
        exec("DELETE FROM engParameter WHERE Key = 'CurrencyID'; INSERT INTO engParameter VALUES ('CurrencyID', '3')");
        // The first read loads the value and the second can be answered from the kept copy, so the
        // change that follows always meets a default already read. ASSERT stops the test if the
        // starting point is not 3.
        ASSERT_EQ(eng->GetDefaultValue("CurrencyID"), "3");
        ASSERT_EQ(eng->GetDefaultValue("CurrencyID"), "3");
        c.change();
        EXPECT_EQ(eng->GetDefaultValue("CurrencyID"), c.after);
    }
}

// Another program changing a default on the same file is seen by this connection's next read.
TEST_F(EngineServices, ADefaultChangedByAnotherConnectionIsSeen) {
    // An in-memory database opened as ":memory:" belongs to one connection, so two connections
    // need a real file.
    const fs::path file = fs::path(logDir + ".db");
    // A file left by an earlier run would make the CREATE TABLE below fail.
    fs::remove(file);
    {
        // Both connections live in this inner block, so they are closed before the files are
        // deleted.
        auto mine = engine::DataLayer::open(file.string());
        auto other = engine::DataLayer::open(file.string());
        mine->ExecuteNonQuery("CREATE TABLE engParameter (\"Key\" TEXT NOT NULL PRIMARY KEY, Value TEXT)");
        mine->ExecuteNonQuery("INSERT INTO engParameter VALUES ('UseLot', '0')");
        // Reads the default once through the first connection, so that it may already hold "0"
        // when the second one writes "1".
        EXPECT_EQ(engine::GetDefaultValue(*mine, "UseLot"), "0");
        engine::SaveDefaultValue(*other, "UseLot", Variant("1"));
        EXPECT_EQ(engine::GetDefaultValue(*mine, "UseLot"), "1");
    }
    // SQLite can keep a write-ahead log and a shared-memory file beside the database. Removing a
    // file that does not exist only returns false, so all three names can be tried.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
}

// Only CurrencyID and CountryID have rows at the start, so the other values in the first group are
// the fallbacks for a missing key: 0, false, and 2 or 6 decimals.
TEST_F(EngineServices, PropertiesReadFromTheDefaults) {
    EXPECT_EQ(eng->CurrencyID(), 3);
    EXPECT_EQ(eng->CountryID(), 412);
    EXPECT_EQ(eng->BTVersion(), 0);
    EXPECT_FALSE(eng->NF());
    EXPECT_EQ(eng->NumDecimalesMoneda(), 2);
    EXPECT_EQ(eng->NumDecimalesPUnitario(), 6);
    EXPECT_EQ(eng->NumDecimalesConceptos(), 6);

    exec("DELETE FROM engParameter WHERE [Key] = 'CurrencyID'");
    EXPECT_EQ(eng->CurrencyID(), 3);  // missing reads 0, and 0 means the national currency
    // The new values all differ from the fallbacks above, so a property that ignored its saved row
    // would be caught.
    eng->SaveDefaultValue("CurrencyID", Variant("5"));
    eng->SaveDefaultValue("NF", Variant("1"));
    eng->SaveDefaultValue("NumDecimalesMoneda", Variant("4"));
    eng->SaveDefaultValue("BTVersion", Variant("1"));
    EXPECT_EQ(eng->CurrencyID(), 5);
    EXPECT_TRUE(eng->NF());
    EXPECT_EQ(eng->NumDecimalesMoneda(), 4);
    EXPECT_EQ(eng->BTVersion(), 1);

    const Variant v = late();
    // Property names are matched without regard to case when asked by name.
    EXPECT_EQ(rt::getProperty(v, "currencyid").longValue(), 5);
    // The Variant's type is part of the contract here: this property travels as Integer and not as
    // Long.
    EXPECT_EQ(rt::getProperty(v, "NumDecimalesMoneda").type(), rt::VarType::Integer);
    EXPECT_EQ(rt::CDbl(rt::getProperty(v, "NF")), -1.0);  // True travels as -1
    EXPECT_EQ(rt::getProperty(v, "UserID").longValue(), 7);
    EXPECT_EQ(rt::getProperty(v, "UserName").str(), "Ana Díaz");
}

// A name is tried against the DLL column first and then against the module's own name. Finding
// nothing gives 0, or an empty text for the DLL name, and not an error.
TEST_F(EngineServices, FindsModulesByLibraryNameAndDocumentKind) {
    // Modules 101, 102 and 120 all have this DLL; the lowest id is the expected one.
    EXPECT_EQ(eng->GetModuleID("Document"), 101);
    EXPECT_EQ(eng->GetModuleID("product"), 86);
    EXPECT_EQ(eng->GetModuleID("Customer"), 6);  // the deleted module 5 is skipped; then by name
    EXPECT_EQ(eng->GetModuleID("Productos"), 86);
    EXPECT_EQ(eng->GetModuleID("Nada"), 0);
    // Modules 101 and 102 both have document type 5 and recipient 1, and again the lower id is
    // expected.
    EXPECT_EQ(eng->GetModuleIDDocumentType(5, 1), 101);
    EXPECT_EQ(eng->GetModuleIDDocumentType(2, 2), 120);
    EXPECT_EQ(eng->GetModuleIDDocumentType(9, 9), 0);
    EXPECT_EQ(eng->GetModuleDLLName(86), "Product");
    EXPECT_EQ(eng->GetModuleDLLName(999), "");
}

TEST_F(EngineServices, TablesViewsAndColumnsExistRegardlessOfCase) {
    EXPECT_TRUE(eng->TableExists("ENGPARAMETER"));
    // A view counts as a table here, and its columns can be asked for in the same way.
    EXPECT_TRUE(eng->TableExists("vwqtvdocumentmainparameters"));
    EXPECT_FALSE(eng->TableExists("engNoExiste"));
    EXPECT_TRUE(eng->FieldExistsInTable("parameterkey", "engModuleParameter"));
    EXPECT_TRUE(eng->FieldExistsInTable("DocRecipient", "VWQTVDocumentMainParameters"));
    EXPECT_FALSE(eng->FieldExistsInTable("Nada", "engModuleParameter"));
    // Asking for a column of a table that does not exist answers false and does not raise.
    EXPECT_FALSE(eng->FieldExistsInTable("ModuleID", "engNoExiste"));
    EXPECT_EQ(rt::CDbl(rt::callMethod(late(), "FieldExistsInTable", {Variant("Symbol"), Variant("engRefCurrency")})),
              -1.0);
}

TEST_F(EngineServices, RecordsetColumnsAndTheirEngineTypes) {
    // The join has no condition on purpose: three currencies by three entities give nine rows, but
    // only the column descriptions matter, with one column for each type code.
    engine::RecordsetRef rs = db->GetRecordset(
        "SELECT c.CurrencyID, c.Symbol, c.Rate, c.DeletedOn, b.IsOwned FROM engRefCurrency c, orgBusinessEntity b");
    const Variant v{rt::ObjectRef(rs)};
    EXPECT_TRUE(engine::FieldExists("symbol", v));
    EXPECT_FALSE(engine::FieldExists("Currency", v));
    // Nothing in place of a recordset answers false and does not raise.
    EXPECT_FALSE(engine::FieldExists("Symbol", Variant::nothing()));
    struct Row {
        const char* column;
        std::int32_t type;
    };
    // Codes 1 to 5 stand for the columns declared BOOLEAN, INTEGER, REAL, TEXT and DATETIME, and 0
    // means no such column. DeletedOn is Null in every row, so its 5 cannot be worked out from a
    // value.
    const Row rows[] = {{"IsOwned", 1}, {"CurrencyID", 2}, {"Rate", 3}, {"SYMBOL", 4}, {"DeletedOn", 5}, {"Nada", 0}};
    for (const auto& r : rows) EXPECT_EQ(engine::GetFieldType(v, r.column), r.type) << r.column;
    EXPECT_EQ(rt::callMethod(late(), "GetFieldType", {v, Variant("IsOwned")}).longValue(), 1);
    // The argument order differs between the two: FieldExists takes the name first, GetFieldType
    // takes the recordset first.
    EXPECT_EQ(rt::CDbl(rt::callMethod(late(), "FieldExists", {Variant("Rate"), v})), -1.0);
    db->Dispose(rs);
}

TEST_F(EngineServices, FormatCurrencyUsesTheCatalogueAndReadsBack) {
    // Currency 3 is aligned 'L', so its symbol goes in front without a blank. Currency 2 is
    // aligned 'R', so its symbol follows after a blank. Currency 99 is not in the catalogue, and
    // its amount is written with no symbol.
    EXPECT_EQ(eng->FormatCurrency(1234.5, 3), "$1,234.50");
    EXPECT_EQ(eng->FormatCurrency(-1234.567, 2), "-1,234.57 US$");
    EXPECT_EQ(eng->FormatCurrency(1234.5, 99), "1,234.50");
    // 0.125, -7.005 and 19999.995 lie on half a cent, where formatting and reading back would
    // drift apart first if they rounded differently.
    for (double amount : {0.0, 0.125, -7.005, 19999.995, 1234567.891}) {
        // Currency 7 has a symbol but a Null alignment, so the round trip also covers that case.
        for (std::int32_t currency : {3, 2, 7}) {
            const Variant text = rt::callMethod(late(), "FormatCurrency", {Variant(amount), Variant(currency)});
            // By name, getValue is chosen by the number of arguments: two read a number out of a
            // text and round it, three perform a lookup, and one only turns empty values into 0.
            const Variant back = rt::callMethod(late(), "getValue", {text, Variant(std::int32_t{2})});
            EXPECT_DOUBLE_EQ(rt::CDbl(back), rt::roundHalfAway(amount, 2)) << text.str();
        }
    }
}

// The currency's name comes from the catalogue, in the singular for exactly one and otherwise in
// the plural, followed by the cents as digits and the international symbol. Currency 3, the
// national one, ends in M.N. and not in its symbol MXN.
TEST_F(EngineServices, TotalLetterNamesTheCatalogueCurrency) {
    EXPECT_EQ(eng->GetTotalLetter(100, 2), "CIEN DÓLARES 00/100 USD");
    EXPECT_EQ(eng->GetTotalLetter(1, 2), "UN DÓLAR 00/100 USD");
    EXPECT_EQ(eng->GetTotalLetter(2.5, 7), "DOS EUROS 50/100 EUR");
    EXPECT_EQ(eng->GetTotalLetter(1, 3), "UN PESO 00/100 M.N.");
    // An unknown currency still gives the words and the cents, only without a name or ending.
    EXPECT_EQ(eng->GetTotalLetter(100, 99), "CIEN 00/100");
    // The amount comes as text with a thousands separator and must be read as 1001.01.
    EXPECT_EQ(rt::callMethod(late(), "GetTotalLetter", {Variant("1,001.01"), Variant(std::int32_t{3})}).str(),
              "MIL UN PESOS 01/100 M.N.");
}

TEST_F(EngineServices, CurrencyRates) {
    // The date lies between the dated rates of 10 and 20 January added further down. Until then
    // there is no table of dated rates at all, and the lookups must manage with the catalogue.
    const double d = rt::DateSerial(2024, 1, 15);
    // This method gives a direction and not a rate: 1 from the national currency to a foreign one,
    // -1 the other way, 0 for the same currency. The rate itself is 17 both ways, so only the sign
    // tells the two apart.
    EXPECT_EQ(eng->GetRateCurrencies(3, 2), 1);
    EXPECT_DOUBLE_EQ(eng->GetRateCurrencyDate(3, 2, d), 17.0);
    EXPECT_EQ(eng->GetRateCurrencies(2, 3), -1);
    EXPECT_DOUBLE_EQ(eng->GetRateCurrencyDate(2, 3, d), 17.0);
    EXPECT_DOUBLE_EQ(eng->getcurrencyRate(2), 17.0);
    EXPECT_DOUBLE_EQ(eng->getcurrencyRate(3, d, 3), 1.0);
    // A currency against itself is 1 even though its catalogue rate is 17.
    EXPECT_DOUBLE_EQ(eng->getcurrencyRate(2, d, 2), 1.0);
    // The catalogue rate is Null here. Unknown rates read as 0, so a caller that divides has to
    // check first.
    EXPECT_DOUBLE_EQ(eng->getcurrencyRate(7), 0.0);  // unknown rate
    EXPECT_DOUBLE_EQ(eng->GetRateCurrencyDate(7, 3, d), 0.0);
    EXPECT_DOUBLE_EQ(eng->getcurrencyRate(99), 0.0);  // unknown currency
    EXPECT_EQ(eng->GetRateCurrencies(3, 3), 0);
    EXPECT_DOUBLE_EQ(rt::CDbl(rt::callMethod(late(), "getcurrencyRate", {Variant(std::int32_t{2})})), 17.0);

    // Dated rates win on and after their day; before the first one the catalogue rate holds.
    exec(
        "CREATE TABLE engRefCurrencyRate (CurrencyID INTEGER, RateDate DATETIME, Rate REAL);"
        "INSERT INTO engRefCurrencyRate VALUES (2, '2024-01-10', 18.5), (2, '2024-01-20 09:00:00', 19),"
        " (2, '2024-02-01 00:00:00', NULL);");
    // Of the dated rows, 10 January is the latest one not after 15 January, hence 18.5.
    EXPECT_DOUBLE_EQ(eng->getcurrencyRate(2, d, 3), 18.5);
    // The row is stamped 09:00 and the date asked for is midnight of the same day, so the
    // comparison must go by day and not by time.
    EXPECT_DOUBLE_EQ(eng->getcurrencyRate(2, rt::DateSerial(2024, 1, 20), 3), 19.0);
    EXPECT_DOUBLE_EQ(eng->getcurrencyRate(2, rt::DateSerial(2024, 1, 5), 3), 17.0);
    // The latest row before 3 February holds Null. The answer falls back to the catalogue's 17 and
    // not to the earlier dated rate of 19.
    EXPECT_DOUBLE_EQ(eng->getcurrencyRate(2, rt::DateSerial(2024, 2, 3), 3), 17.0);  // a Null rate row
    // The date is passed as text and must lead to the same row as the serial date above.
    const Variant lateRate = rt::callMethod(
        late(), "GetRateCurrencyDate", {Variant(std::int32_t{3}), Variant(std::int32_t{2}), Variant("2024-01-15")});
    EXPECT_DOUBLE_EQ(rt::CDbl(lateRate), 18.5);
}

TEST_F(EngineServices, WriteToTableLogAddsOneAuditRow) {
    // The caller gives action, condition, library, object and procedure; the user and the time are
    // added by the engine.
    rt::callMethod(late(), "WriteToTableLog",
                   {Variant("Edit"), Variant("DocumentPaymentID = 5"), Variant("Document"),
                    Variant("clsDocumentPayment"), Variant("Save")});
    engine::RecordsetRef rs = db->GetRecordset("SELECT * FROM engTableLog");
    // Fatal, because the column reads below need a current row.
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value("UserID").toLong(), 7);
    EXPECT_EQ(rs->value("Action").toString(), "Edit");
    EXPECT_EQ(rs->value("WhereText").toString(), "DocumentPaymentID = 5");
    EXPECT_EQ(rs->value("LibraryName").toString(), "Document");
    EXPECT_EQ(rs->value("ObjectName").toString(), "clsDocumentPayment");
    EXPECT_EQ(rs->value("ProcedureName").toString(), "Save");
    // The date is stored as text to the second, with no fraction.
    EXPECT_TRUE(
        std::regex_match(rs->value("LogDate").toString(), std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")));
    // Reaching the end after one step shows that exactly one row was written.
    rs->MoveNext();
    EXPECT_TRUE(rs->eof());
    db->Dispose(rs);
}

TEST_F(EngineServices, WriteToTableLogFailureGoesToTheTraceFile) {
    // Without its table the insert has to fail, which sends the entry to the trace file.
    exec("DROP TABLE engTableLog");
    // A failed audit row must not stop the operation being audited, so the error stays inside the
    // method.
    EXPECT_NO_THROW(eng->WriteToTableLog("Delete", "DocumentID = 9", "Document", "clsDocument", "Delete"));
    const std::string log = logText();
    EXPECT_NE(log.find("WriteToTableLog Delete DocumentID = 9"), std::string::npos) << log;
    // The searched name is not among the arguments passed, so finding it shows that the cause was
    // logged along with the entry.
    EXPECT_NE(log.find("engTableLog"), std::string::npos) << log;  // the database's message
}

TEST_F(EngineServices, WriteToLogAppendsOneLinePerCallToTheUsersFileOfTheDay) {
    rt::callMethod(late(), "WriteToLog", {Variant("BEGIN")});
    // The line break inside the text must become a blank, or one call would take two lines in the
    // file.
    eng->WriteToLog("LoadData 1\nsegunda línea");
    // The path is built from the directory, the user and the day, using the same function and the
    // same user 7 as the session.
    const std::string file = engine::logFilePath(logDir, 7, rt::Now());
    ASSERT_TRUE(fs::exists(file)) << file;
    // Masking with the group and other bits must leave nothing: the directory is open to its owner
    // alone.
    EXPECT_EQ(fs::status(logDir).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
    std::ifstream in(file);
    std::string line1, line2, extra;
    std::getline(in, line1);
    std::getline(in, line2);
    // Two calls must give two lines, so a third read has to fail.
    EXPECT_FALSE(std::getline(in, extra));
    EXPECT_TRUE(std::regex_match(line1, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} 7 BEGIN)"))) << line1;
    EXPECT_NE(line2.find(" 7 LoadData 1 segunda línea"), std::string::npos) << line2;

    // /dev/null is a device and not a directory, so nothing can be created below it, whatever
    // rights the tests run with.
    eng->setLogDirectory("/dev/null/no-puede-ser");
    EXPECT_NO_THROW(eng->WriteToLog("no se escribe"));
    // The argument is an object and not a text, and the log directory is still the unusable one;
    // logging must not raise for either reason.
    EXPECT_NO_THROW(rt::callMethod(late(), "WriteToLog", {Variant(rt::ObjectRef(eng))}));
}

TEST_F(EngineServices, BadInputAsBoundValuesStaysData) {
    // Quotes, wildcards, brackets and comment marks all mean something in SQL, so each key comes
    // back unchanged only if it travels as a bound value.
    const char* nasty[] = {"O'Brien", "100%", "a_b", "x'; DROP TABLE engParameter; --", "[Key]", "';--", "\"q\""};
    const auto before = count("engParameter");
    for (const char* key : nasty) {
        SCOPED_TRACE(key);
        // The keys are all different and none is in the schema, so each one adds exactly one row
        // to the count checked at the end.
        eng->SaveDefaultValue(key, Variant(std::string("valor ") + key));
        EXPECT_EQ(eng->GetDefaultValue(key), std::string("valor ") + key);
        EXPECT_EQ(eng->DLookup("[Value]", "engParameter", "[Key] = ?", {Variant(key)}).str(),
                  std::string("valor ") + key);
        EXPECT_EQ(eng->GetModuleParameter(101, key), "");
        EXPECT_EQ(eng->GetModuleID(key), 0);
        EXPECT_FALSE(eng->TableExists(key));
        // A table name cannot be bound like a value. This one closes a bracket and continues with
        // a statement, and must simply count as a table that does not exist.
        EXPECT_FALSE(eng->FieldExistsInTable("Value", std::string("engParameter]; DROP TABLE engModule; --") + key));
    }
    EXPECT_EQ(count("engParameter"), before + static_cast<std::int64_t>(std::size(nasty)));
    // The schema inserts six modules, the deleted one included, so an executed DROP or DELETE
    // would show here.
    EXPECT_EQ(count("engModule"), 6);
    // Trailing late-bound values are bound too.
    EXPECT_EQ(rt::callMethod(late(), "DLookup",
                             {Variant("[Value]"), Variant("engParameter"), Variant("[Key] = ?"), Variant("O'Brien")})
                  .str(),
              "valor O'Brien");
}

TEST_F(EngineServices, LateBoundEngineHasOneIdentityAndHandsOutItsDataLayer) {
    const Variant v = late();
    EXPECT_EQ(rt::TypeName(v), "BaltrumLib");
    const Variant dl = rt::getProperty(v, "DataLayer");
    ASSERT_TRUE(dl.isObject());
    // The raw pointers are compared after a cast to the common base, which shows that callers get
    // the fixture's own data layer and not a copy or a new wrapper.
    EXPECT_EQ(dl.obj().get(), static_cast<rt::Object*>(db.get()));
    EXPECT_EQ(rt::getProperty(v, "DataLayer").obj().get(), dl.obj().get());
    // User 7 has language 2 in engUser, but this session was built by hand without a language.
    // Only sessionForUser reads that column.
    EXPECT_EQ(rt::getProperty(v, "UserLanguageID").longValue(), 1);

    EXPECT_EQ(rt::callMethod(v, "getValue", {Variant::null()}).longValue(), 0);
    EXPECT_EQ(rt::callMethod(v, "getValue", {Variant("03")}).str(), "03");
    // As a double, 2.675 lies slightly below the half, so rounding the binary value would give
    // 2.67. The expected 2.68 shows that the decimal value is rounded.
    EXPECT_DOUBLE_EQ(rt::CDbl(rt::callMethod(v, "getValue", {Variant(2.675), Variant(std::int16_t{2})})), 2.68);
    EXPECT_TRUE(rt::callMethod(v, "GetFormatedDateValue", {Variant("")}).isNull());
    EXPECT_EQ(rt::callMethod(v, "Pad", {Variant(std::int32_t{12}), Variant(std::int32_t{5}), Variant("0")}).str(),
              "00012");
    EXPECT_EQ(rt::callMethod(v, "GetContactPartName", {Variant("LastNameMother"), Variant("Juan Pérez López")}).str(),
              "López");
    EXPECT_EQ(rt::callMethod(v, "GetSerialNumberNumValue", {Variant("AB-00123")}).str(), "00123");
    EXPECT_EQ(rt::callMethod(v, "GetLastDayMonth", {Variant("2024-02-03")}).longValue(), 29);
    try {
        rt::callMethod(v, "GetModuleParameter", {Variant("abc"), Variant("DocumentTypeID")});
        // Reached only if nothing was raised. FAIL records the failure and returns, so the catch
        // below does not hide it.
        FAIL() << "a module id that is not a number must raise";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::TypeMismatch);
    }
}

TEST_F(EngineServices, ArrangeDBNewDLLVersionRunsTheInstalledUpgrader) {
    EXPECT_NO_THROW(rt::callMethod(late(), "ArrangeDBNewDLLVersion",
                                   {Variant(std::int32_t{1}), Variant("Document"), Variant("2.1.3"),
                                    Variant(std::int32_t{101})}));  // none installed: nothing to do
    engine::DllVersionRequest seen;
    int calls = 0;
    // The callback holds references to two locals of this test while the engine belongs to the
    // fixture. It is replaced further down, before those locals end.
    eng->setDatabaseUpgrader([&](engine::Engine& e, const engine::DllVersionRequest& r) {
        EXPECT_EQ(&e, eng.get());
        seen = r;
        ++calls;
    });
    rt::callMethod(late(), "ArrangeDBNewDLLVersion",
                   {Variant(std::int32_t{1}), Variant("Document"), Variant("2.1.3"), Variant(std::int32_t{101})});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.ProductID, 1);
    EXPECT_EQ(seen.DllName, "Document");
    EXPECT_EQ(seen.DLLVersion, "2.1.3");
    EXPECT_EQ(seen.ModuleID, 101);

    // Installing a second upgrader takes the place of the first, so calls and seen do not change
    // any more.
    eng->setDatabaseUpgrader([](engine::Engine&, const engine::DllVersionRequest&) {
        rt::raise(rt::err::ApplicationDefined, "la migración falló");
    });
    try {
        // The upgrader's error must come through with its own description, so the caller learns
        // that the migration did not finish.
        eng->ArrangeDBNewDLLVersion(1, "Document", "2.1.4", 101);
        FAIL() << "a failed upgrade must reach the caller";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.description(), "la migración falló");
    }
}

TEST_F(EngineServices, SessionOfAUserComesFromTheDatabase) {
    const engine::Session s = engine::sessionForUser(*db, 7);
    EXPECT_EQ(s.UserID, 7);
    EXPECT_EQ(s.UserName, "Ana Díaz");
    EXPECT_EQ(s.GroupID, 4);
    EXPECT_EQ(s.UserLanguageID, 2);
    // Entities 2 and 3 are both marked as owned, with -1 for true; the lower id is expected.
    EXPECT_EQ(s.OwnedBusinessEntityID, 2);
    // User 8 exists but is marked as deleted and user 99 has no row; both must give the same
    // message.
    for (std::int32_t gone : {8, 99}) {
        try {
            engine::sessionForUser(*db, gone);
            FAIL() << "user " << gone;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.description(), "El usuario " + std::to_string(gone) + " no existe.");
        }
    }
}

namespace {

// The stamp's original string asked late-bound with the whole CFDi's text: the stylesheet's output
// for the stamp alone; an unreadable stylesheet and text that is not XML are errors, not "".
TEST_F(EngineServices, TheStampsOriginalStringOfACfdiText) {
    const std::string dir = logDir + "-xslt";
    fs::create_directories(dir);
    const std::string xslt = dir + "/tfd.xslt";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the stylesheet is read.
    std::ofstream(xslt) << R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform")"
                           R"( xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital"><xsl:output method="text"/>)"
                           R"(<xsl:template match="/">||<xsl:value-of select="/tfd:TimbreFiscalDigital/@UUID"/>||)"
                           R"(</xsl:template></xsl:stylesheet>)";
    // The stamp sits deep inside the document and uses another prefix than the stylesheet, so it
    // must be matched by namespace. The stylesheet looks for it at the root, so it has to be taken
    // out first: run on the whole text, the path would find nothing and give "||||".
    const std::string cfdi =
        R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3"><cfdi:Emisor Rfc="X"/><cfdi:Complemento>)"
        R"(<t:TimbreFiscalDigital xmlns:t="http://www.sat.gob.mx/TimbreFiscalDigital" UUID="U-1"/>)"
        R"(</cfdi:Complemento></cfdi:Comprobante>)";
    EXPECT_EQ(rt::callMethod(late(), "GetCadenaOriginalTFD", {Variant(cfdi), Variant(xslt)}).toString(), "||U-1||");
    EXPECT_NE(errorOf([&] { eng->GetCadenaOriginalTFD(cfdi, dir + "/no-existe.xslt"); }), 0);
    EXPECT_NE(errorOf([&] { eng->GetCadenaOriginalTFD("<cfdi:Comprobante", xslt); }), 0);
    // This directory lies beside logDir and not in it, so TearDown would leave it behind.
    fs::remove_all(dir);
}

}  // namespace
