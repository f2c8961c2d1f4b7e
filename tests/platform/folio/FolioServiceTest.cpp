// The folio service over a small database: series, next folio, validity, the caller's
// transaction, and the late-bound surface a host uses.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/folio/FolioService.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace {

// Checks folio numbering and series lookup against a fresh in-memory database for each test. The
// fixture creates four tables, gives modules 10 and 20 their parameters, and hands the engine to
// the service. The test, the engine and the service share one data layer, so rows a test inserts
// directly are what the service counts. Tests insert rows first, then ask for a folio, a validity
// answer or a prefix. The last test creates its own service object by ProgID and shows what
// happens before it receives the engine.
class FolioServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = engine::DataLayer::open(":memory:");
        db->ExecuteNonQuery(
            "CREATE TABLE engModuleParameter (ModuleParameterID INTEGER PRIMARY KEY, ModuleID INTEGER, "
            "ParameterKey TEXT COLLATE NOCASE, Value TEXT COLLATE NOCASE)");
        db->ExecuteNonQuery(
            "CREATE TABLE engDocumentFolio (DocumentFolioID INTEGER PRIMARY KEY, Serie TEXT COLLATE NOCASE, "
            "DepotID INTEGER, ModuleID INTEGER, OwnedBusinessEntityID INTEGER, DeletedOn DATETIME)");
        db->ExecuteNonQuery(
            "CREATE TABLE docDocument (DocumentID INTEGER PRIMARY KEY, ModuleID INTEGER, DepotID INTEGER, "
            "FolioPrefix TEXT COLLATE NOCASE, Folio TEXT COLLATE NOCASE, DeletedOn DATETIME)");
        db->ExecuteNonQuery(
            "CREATE TABLE docFinancialOperation (FinancialOperationID INTEGER PRIMARY KEY, ModuleID INTEGER, "
            "Folio TEXT COLLATE NOCASE, DeletedOn DATETIME)");
        // Module 10 is a sale, module 20 a receipt (financial operation).
        db->ExecuteNonQuery(
            "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (10, 'DocumentTypeID', '2')");
        db->ExecuteNonQuery(
            "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (20, 'DocumentTypeID', '11')");
        // The company goes into the session before the engine is created from it; the prefix test
        // relies on company 1 being current from the start.
        engine::Session session;
        session.OwnedBusinessEntityID = 1;
        eng = engine::Engine::create(db, session);
        service = std::make_shared<qtv::clsMain>();
        service->setBaltrumLib(rt::Variant(rt::ObjectRef(eng)));
    }

    // Inserts a row directly, bypassing the service. A null series or folio pointer is stored as
    // SQL NULL, which is distinct from the empty string, and a deleted row gets a DeletedOn date
    // but stays in the table.
    void document(int id, int module, const char* series, const char* folio, int depot = 0, bool deleted = false) {
        db->ExecuteNonQuery(
            "INSERT INTO docDocument (DocumentID, ModuleID, DepotID, FolioPrefix, Folio, DeletedOn) VALUES (?, ?, ?, "
            "?, ?, ?)",
            {rt::Variant(id), rt::Variant(module), rt::Variant(depot),
             series ? rt::Variant(series) : rt::Variant::null(), folio ? rt::Variant(folio) : rt::Variant::null(),
             deleted ? rt::Variant("2024-01-01 00:00:00") : rt::Variant::null()});
    }

    // Takes the series by value, so a call works on its own copy and the literals in the tests
    // stay usable. The defaults of 0 mean that no document is excluded and no depot is singled
    // out.
    std::string next(int module, std::string series, int documentID = 0, int depot = 0) {
        return service->GetNextFolio(module, series, documentID, depot);
    }

    std::shared_ptr<engine::DataLayer> db;
    std::shared_ptr<engine::Engine> eng;
    std::shared_ptr<qtv::clsMain> service;
};

}  // namespace

TEST_F(FolioServiceTest, NextFolioFollowsTheLargestOfTheSeries) {
    document(1, 10, "A", "1");
    document(2, 10, "A", "7");
    document(3, 10, "A", "12", 0, /*deleted=*/true);  // deleted rows still hold their folio
    document(4, 10, "B", "40");
    document(5, 11, "A", "99");  // another module
    document(6, 10, "", "3");
    document(7, 10, nullptr, "5");  // no series is the empty series
    document(8, 10, "C", "8", 2);
    document(9, 10, "C", "30", 5);
    document(10, 10, "A", "X9");  // not a number: counts as 0
    // Series A holds 1, 7, the deleted 12 and X9, which counts as 0, so the largest is 12 and the
    // answer 13. The empty series joins the 3 stored under an empty string with the 5 stored under
    // NULL and gives 6. For series C, depot 2 sees just 8 and gives 9, while depot 0 looks across
    // depots, finds 30 and gives 31.
    struct Case {
        int module;
        const char* series;
        int documentID;
        int depot;
        const char* expected;
    };
    const Case cases[] = {
        {10, "A", 0, 0, "13"},
        {10, "a", 0, 0, "13"},   // series compare without regard to case
        {10, "A ", 0, 0, "13"},  // nor to surrounding blanks
        {10, "B", 0, 0, "41"},
        {10, "B", 4, 0, "1"},  // the document's own folio does not count
        {10, "", 0, 0, "6"},
        {10, "Z", 0, 0, "1"},
        {10, "C", 0, 2, "9"},  // per depot when one is given
        {10, "C", 0, 0, "31"},
        {12, "A", 0, 0, "1"},             // a module without rows or parameters
        {10, "A' OR '1'='1", 0, 0, "1"},  // text stays data
    };
    for (const Case& c : cases) EXPECT_EQ(next(c.module, c.series, c.documentID, c.depot), c.expected) << c.series;
}

// Asking reserves nothing: the number is worked out from the stored rows, so it stays 5 until a
// row with 5 exists.
TEST_F(FolioServiceTest, AskingTwiceTakesNothing) {
    document(1, 10, "A", "4");
    EXPECT_EQ(next(10, "A"), "5");
    EXPECT_EQ(next(10, "A"), "5");
}

// The service reads through the same data layer the transaction was opened on, so it sees
// uncommitted rows. From 4 the answer is 5; once 5 is inserted it is 6; the rollback removes that
// row and brings back 5; the committed second attempt leaves 6.
TEST_F(FolioServiceTest, NumberIsTakenInsideTheCallersTransaction) {
    document(1, 10, "A", "4");
    {
        engine::Transaction tx(*db);
        const std::string folio = next(10, "A");
        EXPECT_EQ(folio, "5");
        document(2, 10, "A", folio.c_str());
        EXPECT_EQ(next(10, "A"), "6");  // the caller's own unsaved row counts
        tx.rollback();
    }
    EXPECT_EQ(next(10, "A"), "5");  // rolled back: the number is free again
    {
        engine::Transaction tx(*db);
        // The folio is read and its row inserted within one transaction, which is the order a
        // caller needs: the number counts as taken when the row is stored, not when it is asked
        // for.
        document(2, 10, "A", next(10, "A").c_str());
        tx.commit();
    }
    EXPECT_EQ(next(10, "A"), "6");
}

// 2147483647 is the largest signed 32-bit value, so there is no next number. The service answers
// with an empty string, and a caller has to check for that before storing the folio.
TEST_F(FolioServiceTest, ExhaustedSeriesGivesNoFolio) {
    document(1, 10, "A", "2147483647");
    EXPECT_EQ(next(10, "A"), "");
}

// The parameters of module 20 send the lookup to docFinancialOperation. The 17 there gives 18; had
// the docDocument row counted, its 90 would have given 91.
TEST_F(FolioServiceTest, FinancialModulesNumberTheirOperations) {
    db->ExecuteNonQuery(
        "INSERT INTO docFinancialOperation (FinancialOperationID, ModuleID, Folio) VALUES (1, 20, '17')");
    document(1, 20, "", "90");  // a document row of that module id does not count
    EXPECT_EQ(next(20, ""), "18");
    EXPECT_FALSE(service->IsValidFolio(20, "", 17, 0));
    // The fourth argument is here the id of the financial operation itself, so operation 1 may
    // keep its own folio 17.
    EXPECT_TRUE(service->IsValidFolio(20, "", 17, 1));
}

// A folio is refused when another row of the same module and series holds it, deleted or not.
// Passing id 1 excuses document 1 from the check, while id 9 excuses nobody who holds folio 5.
// Folio 7 of series B belongs to depot 3: depot 4 may use it, but depot 0 checks across depots and
// refuses it.
TEST_F(FolioServiceTest, IsValidFolioRefusesAFolioInUse) {
    document(1, 10, "A", "5");
    document(2, 10, "A", "6", 0, /*deleted=*/true);
    document(3, 10, "B", "7", 3);
    struct Case {
        const char* series;
        int folio;
        int documentID;
        int depot;
        bool valid;
    };
    const Case cases[] = {
        {"A", 5, 0, 0, false}, {"A", 5, 1, 0, true},   // its own folio
        {"A", 5, 9, 0, false}, {"A", 6, 0, 0, false},  // a deleted document keeps its folio
        {"A", 8, 0, 0, true},  {"B", 5, 0, 0, true},  {"B", 7, 0, 3, false}, {"B", 7, 0, 4, true},  // another depot
        {"B", 7, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(service->IsValidFolio(10, c.series, c.folio, c.documentID, c.depot), c.valid)
            << c.series << " " << c.folio << " depot " << c.depot;
}

// A row for the requested depot beats a row for the company, and a company row beats a general one
// with company 0. So company 1 gets EMP rather than GEN without a depot, but DEP3 for depot 3
// although that row names no company. When the depot has no usable row, the answer falls back to
// the rows with depot 0.
TEST_F(FolioServiceTest, FolioPrefixPrefersTheDepotAndTheCompany) {
    const char* rows =
        "INSERT INTO engDocumentFolio (Serie, DepotID, ModuleID, OwnedBusinessEntityID, DeletedOn) VALUES "
        "('GEN', 0, 10, 0, NULL), ('EMP', 0, 10, 1, NULL), ('DEP3', 3, 10, 0, NULL), ('OLD', 4, 10, 1, '2024-01-01'), "
        "('OTRA', 5, 10, 2, NULL), ('M11', 0, 11, 1, NULL)";
    db->ExecuteNonQuery(rows);
    EXPECT_EQ(service->GetFolioPrefix(10), "EMP");
    EXPECT_EQ(service->GetFolioPrefix(10, 3), "DEP3");
    EXPECT_EQ(service->GetFolioPrefix(10, 4), "EMP");  // deleted row skipped
    EXPECT_EQ(service->GetFolioPrefix(10, 5), "EMP");  // another company's row skipped
    EXPECT_EQ(service->GetFolioPrefix(12), "");
    engine::Session other = eng->session();
    other.OwnedBusinessEntityID = 2;
    // The service already holds this engine and is not given it again, so the changed answers show
    // that the current company is read at the time of the call.
    eng->setSession(other);
    EXPECT_EQ(service->GetFolioPrefix(10, 5), "OTRA");
    EXPECT_EQ(service->GetFolioPrefix(10), "GEN");
}

TEST_F(FolioServiceTest, HostReachesItLateBoundByProgID) {
    // Registration has to come before CreateObject, which finds the class by its ProgID without
    // regard to case.
    qtv::registerFolioService();
    document(1, 10, "A", "41");
    const rt::Variant obj(rt::CreateObject("qtv.clsmain"));
    EXPECT_EQ(rt::TypeName(obj), "clsMain");

    // Before the engine is handed over every question fails back to the caller.
    rt::Args early{rt::Variant(10), rt::Variant("A"), rt::Variant(0)};
    // tryInvoke returns the failure as a result, so the error number can be compared without
    // catching an exception.
    const rt::CallResult failed = rt::tryInvoke(obj, "GetNextFolio", rt::CallKind::Method, early);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.errorNumber, rt::err::ObjectVariableNotSet);

    rt::setProperty(obj, "BaltrumLib", rt::Variant(rt::ObjectRef(eng)));
    EXPECT_TRUE(rt::getProperty(obj, "BaltrumLib").obj() == eng);
    // The empty third argument excludes no document, so folio 41 of document 1 counts and the
    // answer is 42.
    rt::Args args{rt::Variant(10), rt::Variant("A"), rt::Variant(), rt::Variant(0)};
    EXPECT_EQ(rt::callMethod(obj, "GetNextFolio", args).toString(), "42");
    EXPECT_EQ(args[1].toString(), "A");  // the series comes back by reference
    EXPECT_FALSE(
        rt::callMethod(obj, "IsValidFolio", {rt::Variant(10), rt::Variant("A"), rt::Variant(41), rt::Variant(0)})
            .toBool());
    EXPECT_TRUE(
        rt::callMethod(obj, "IsValidFolio", {rt::Variant(10), rt::Variant("A"), rt::Variant(42), rt::Variant(0)})
            .toBool());
    // This test adds no row to engDocumentFolio, so the prefix is empty and not an error.
    EXPECT_EQ(rt::callMethod(obj, "GetFolioPrefix", {rt::Variant(10)}).toString(), "");

    // A call with too few arguments has to fail as a result too, even though the engine is now
    // set.
    rt::Args tooFew{rt::Variant(10)};
    EXPECT_FALSE(rt::tryInvoke(obj, "GetNextFolio", rt::CallKind::Method, tooFew).ok);
}
