// A new database file, with and without the demo company, through the library and through the
// suite's --new-database command; the demo's documents hang together and the data layer reads
// them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <openssl/asn1.h>
#include <openssl/x509.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "SchemaTestSupport.h"
#include "app/NewDatabaseCommand.h"
#include "platform/db/Demo.h"
#include "platform/db/Migrations.h"
#include "platform/db/NewDatabase.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/TotalLetter.h"
#include "runtime/Error.h"

namespace fs = std::filesystem;
using schematest::Db;

namespace {

class NewDatabaseFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("schema-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

// Queries that must find nothing in the demo database: each names a broken reference.
const std::vector<std::pair<const char*, const char*>> kDemoOrphans = {
    {"line without its document",
     "SELECT i.DocumentItemID FROM docDocumentItem i LEFT JOIN docDocument d ON d.DocumentID = i.DocumentID WHERE "
     "d.DocumentID IS NULL"},
    // A payroll receipt's perceptions and deductions name a payroll type instead of a product.
    {"line with an unknown product",
     "SELECT i.DocumentItemID FROM docDocumentItem i LEFT JOIN orgProduct p ON p.ProductID = i.ProductID WHERE "
     "p.ProductID IS NULL AND IFNULL(i.PayrollTypeID, 0) = 0"},
    {"payroll line of an unknown payroll type",
     "SELECT i.DocumentItemID FROM docDocumentItem i LEFT JOIN vwcboPayrollType t ON t.ID = i.PayrollTypeID WHERE "
     "IFNULL(i.PayrollTypeID, 0) <> 0 AND t.ID IS NULL"},
    {"document with an unknown party",
     "SELECT d.DocumentID FROM docDocument d LEFT JOIN orgBusinessEntity e ON e.BusinessEntityID = d.BusinessEntityID "
     "WHERE e.BusinessEntityID IS NULL"},
    {"document of another kind than its module's",
     "SELECT d.DocumentID FROM docDocument d LEFT JOIN vwQTVDocumentMainParameters m ON m.ModuleID = d.ModuleID "
     "WHERE m.ModuleID IS NULL OR m.DocumentTypeID <> d.DocumentTypeID OR m.DocRecipient <> d.DocRecipientID"},
    {"document in an unknown depot",
     "SELECT d.DocumentID FROM docDocument d LEFT JOIN orgDepot p ON p.DepotID = d.DepotID WHERE p.DepotID IS NULL"},
    {"document without its extra row",
     "SELECT d.DocumentID FROM docDocument d LEFT JOIN docDocumentExtra x ON x.DocumentID = d.DocumentID WHERE "
     "x.DocumentID IS NULL"},
    {"document whose totals differ from its lines",
     "SELECT d.DocumentID FROM docDocument d WHERE ABS(d.SubTotal - (SELECT SUM(Total) FROM docDocumentItem i WHERE "
     "i.DocumentID = d.DocumentID)) > 0.005 "
     "OR ABS(d.Total - d.SubTotal - d.TotalTax) > 0.005 OR ABS(d.Balance - (d.Total - d.TotalPaid)) > 0.005"},
    {"paid amount that differs from the live payments",
     "SELECT d.DocumentID FROM docDocument d WHERE ABS(d.TotalPaid - IFNULL((SELECT SUM(Amount) FROM "
     "docDocumentPayment p "
     "WHERE p.DocumentID = d.DocumentID AND p.DeletedOn IS NULL), 0)) > 0.005"},
    {"payment of an unknown operation or document",
     "SELECT p.DocumentPaymentID FROM docDocumentPayment p LEFT JOIN docFinancialOperation f ON f.FinancialOperationID "
     "= p.FinancialOperationID "
     "LEFT JOIN docDocument d ON d.DocumentID = p.DocumentID WHERE f.FinancialOperationID IS NULL OR d.DocumentID IS "
     "NULL"},
    {"delivery line that points at no order line",
     "SELECT i.DocumentItemID FROM docDocumentItem i LEFT JOIN docDocumentItem o ON o.DocumentItemID = "
     "i.DeliverDocumentItemID "
     "WHERE i.DeliverDocumentItemID > 0 AND o.DocumentItemID IS NULL"},
    {"stock movement of an unknown document, product or depot",
     "SELECT k.rowid FROM orgProductKardex k LEFT JOIN docDocument d ON d.DocumentID = k.DocumentID "
     "LEFT JOIN orgProduct p ON p.ProductID = k.ProductID LEFT JOIN orgDepot w ON w.DepotID = k.DepotID "
     "WHERE d.DocumentID IS NULL OR p.ProductID IS NULL OR w.DepotID IS NULL"},
    {"negative stock", "SELECT ProductID FROM vwQTVProductQuantityList WHERE QtyPresent < 0"},
    {"customer or supplier of an unknown party",
     "SELECT c.BusinessEntityID FROM (SELECT BusinessEntityID FROM orgCustomer UNION ALL SELECT BusinessEntityID FROM "
     "orgSupplier) c "
     "LEFT JOIN orgBusinessEntity e ON e.BusinessEntityID = c.BusinessEntityID WHERE e.BusinessEntityID IS NULL"},
};

}  // namespace

TEST_F(NewDatabaseFile, DemoCompanyHangsTogether) {
    const std::string path = file("demo.db");
    platform::db::createNewDatabase(path, true);
    Db db(path);
    EXPECT_EQ(db.value("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(platform::db::pendingMigrations(db.get()), 0);
    EXPECT_GE(std::stoi(db.value("SELECT COUNT(*) FROM docDocument")), 5);
    EXPECT_GE(std::stoi(db.value("SELECT COUNT(*) FROM orgCustomer WHERE BusinessEntityID > 2")), 2);
    EXPECT_GE(std::stoi(db.value("SELECT COUNT(*) FROM orgSupplier")), 1);
    EXPECT_GE(std::stoi(db.value("SELECT COUNT(*) FROM orgDepot WHERE DeletedOn IS NULL")), 2);
    for (const auto& [what, sql] : kDemoOrphans) {
        EXPECT_EQ(db.rows(sql), std::vector<std::string>{}) << what;
    }
    // The company stays business entity 1; stock follows the reception, delivery and transfer.
    EXPECT_EQ(db.value("SELECT IsOwned FROM orgBusinessEntity WHERE BusinessEntityID = 1"), "-1");
    EXPECT_EQ(db.rows("SELECT DepotID, QtyPresent FROM vwQTVProductQuantityList WHERE ProductID = 1 ORDER BY DepotID"),
              (std::vector<std::string>{"1|15.0", "2|5.0"}));
    // The kit is limited by its scarcest component in each depot.
    EXPECT_EQ(
        db.value("SELECT MIN(QtyPresent) FROM vwQTVProductComponentsAvailable WHERE ProductID = 7 AND DepotID = 2"),
        "5.0");
    // The invoices hold one cancelled and one deleted document, each with its lines and totals.
    EXPECT_EQ(db.rows("SELECT DocumentID, CancelledOn IS NOT NULL, DeletedOn IS NOT NULL, Total FROM docDocument "
                      "WHERE ModuleID = 21 AND (CancelledOn IS NOT NULL OR DeletedOn IS NOT NULL) ORDER BY 1"),
              (std::vector<std::string>{"9|1|0|266.8", "10|0|1|150.8"}));
    // A folio fiscal belongs to a stamp: no document or payment the demo ships unstamped carries one.
    EXPECT_EQ(db.rows("SELECT DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal FROM docDocumentCFD "
                      "WHERE CFDStatusID <> 3 AND IFNULL(CFDIFolioFiscal, '') <> ''"),
              std::vector<std::string>{});
}

// "YYYY-MM-DD HH:MM:SS" read as local time, in seconds since the epoch.
std::time_t localMoment(const std::string& text) {
    std::tm tm{};
    std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min,
                &tm.tm_sec);
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// The demo can be stamped the day it is made: the SAT stamps a voucher issued within the last 72
// hours and not in the future, under a CSD valid at its date. Its counter sale F 2 lies inside
// those 72 hours, no document is dated after the moment the demo is made, and the certificate it
// ships is valid from before its oldest document.
TEST_F(NewDatabaseFile, TheDemoIsStampableTheDayItIsMade) {
    const std::string path = file("demo.db");
    platform::db::createNewDatabase(path, true);
    const std::time_t made = std::time(nullptr);
    Db db(path);
    const std::time_t f2 = localMoment(db.value("SELECT DateDocument FROM docDocument WHERE DocumentID = 7"));
    EXPECT_LE(f2, made);
    EXPECT_LT(made - f2, 72 * 3600);
    EXPECT_LE(localMoment(db.value("SELECT Max(DateDocument) FROM docDocument")), made);
    // The sale's history keeps its days: the purchase a month before, quote C 1 twelve days, order
    // P 1 ten, invoice F 1 eight, each at ten in the morning; the credit note the day it is made.
    const struct {
        int id;
        int daysAgo;
    } history[] = {{1, 30}, {3, 12}, {4, 10}, {6, 8}, {7, 2}};
    for (const auto& h : history) {
        SCOPED_TRACE(h.id);
        std::tm day{};
        const std::time_t then = made - static_cast<std::time_t>(h.daysAgo) * 86400;
        localtime_r(&then, &day);
        char expected[32];
        std::strftime(expected, sizeof expected, "%Y-%m-%d 10:00:00", &day);
        EXPECT_EQ(db.value("SELECT DateDocument FROM docDocument WHERE DocumentID = " + std::to_string(h.id)),
                  expected);
    }
    EXPECT_EQ(db.value("SELECT substr(DateDocument, 1, 10) FROM docDocument WHERE DocumentID = 11"),
              db.value("SELECT strftime('%Y-%m-%d', 'now', 'localtime')"));

    const std::string cer = db.value("SELECT CSDCerFile FROM orgBusinessEntityCFD WHERE BusinessEntityID = 1");
    std::ifstream in(cer, std::ios::binary);
    const std::string der((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(der.empty()) << cer;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(der.data());
    X509* cert = d2i_X509(nullptr, &bytes, static_cast<long>(der.size()));
    ASSERT_NE(cert, nullptr);
    std::tm from{};
    ASSERT_EQ(ASN1_TIME_to_tm(X509_get0_notBefore(cert), &from), 1);
    X509_free(cert);
    const std::time_t validFrom = timegm(&from);
    EXPECT_LE(validFrom, localMoment(db.value("SELECT Min(DateDocument) FROM docDocument")));
}

TEST_F(NewDatabaseFile, TheDataLayerReadsAndWritesTheDemo) {
    const std::string path = file("demo.db");
    platform::db::createNewDatabase(path, true);
    auto dl = engine::DataLayer::open(path);
    auto rs = dl->GetRecordset("SELECT TOP 1 * FROM docDocument WHERE FolioPrefix = 'f' ORDER BY DocumentID");
    ASSERT_TRUE(rs->isOpen()) << rs->failure();
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value("Folio").toString(), "1");
    EXPECT_EQ(rs->Fields("MustBeSynchronized").Type(), 11);
    EXPECT_EQ(rs->Fields("DateDocument").Type(), 135);
    EXPECT_EQ(rs->Fields("StatusExtraID").Type(), 3);
    EXPECT_EQ(rs->Fields("Total").Type(), 5);
    dl->Dispose(rs);
    // Amounts in words are the engine's own text of each total.
    for (const char* table : {"docDocument", "docFinancialOperation"}) {
        const std::string amount = std::string(table) == "docDocument" ? "Total" : "Amount";
        auto docs = dl->GetRecordset(schematest::cat({"SELECT ", amount, ", CurrencyID, TotalLetter FROM ", table}));
        for (; !docs->eof(); docs->MoveNext()) {
            EXPECT_EQ(docs->value(2).toString(),
                      engine::GetTotalLetter(*dl, docs->value(0).toDouble(), docs->value(1).toLong()));
        }
        dl->Dispose(docs);
    }
    // A new document takes the key after the demo's.
    auto add = dl->GetRecordset("SELECT * FROM docDocument WHERE DocumentID Is Null", engine::Access::Updatable);
    add->AddNew();
    EXPECT_GT(add->value("DocumentID").toLong(), 8);
    dl->Dispose(add);
}

TEST_F(NewDatabaseFile, PlainDatabaseHasCataloguesButNoDocuments) {
    const std::string path = file("plain.db");
    platform::db::createNewDatabase(path, false);
    Db db(path);
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM docDocument"), "0");
    EXPECT_EQ(db.value("SELECT Rate FROM engRefCurrency WHERE CurrencyID = 3"), "1.0");
    // The demo can still be added once, and a second time is refused without a change.
    platform::db::addDemoData(db.get());
    const auto before = db.snapshot();
    EXPECT_THROW(platform::db::addDemoData(db.get()), rt::Error);
    EXPECT_EQ(db.snapshot(), before);
}

TEST_F(NewDatabaseFile, Command) {
    struct Case {
        const char* name;
        std::vector<std::string> args;  // after --new-database; "@" stands for the file
        int exitCode;
        bool demoCompany;
    };
    const std::vector<Case> cases = {
        {"plain", {"@"}, 0, false},
        {"demo", {"@", "--demo"}, 0, true},
        {"no file", {}, 2, false},
        {"unknown option", {"@", "--demos"}, 2, false},
        {"option instead of file", {"--demo"}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file((std::string(c.name) + ".db").c_str());
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(a == "@" ? path : a);
        std::ostringstream out, err;
        EXPECT_EQ(runNewDatabaseCommand(args, out, err), c.exitCode) << err.str();
        EXPECT_EQ(fs::exists(path), c.exitCode == 0);
        if (c.exitCode == 0) {
            EXPECT_NE(out.str().find("Base de datos creada"), std::string::npos);
            Db db(path);
            EXPECT_EQ(db.value("SELECT COUNT(*) FROM docDocument") != "0", c.demoCompany);
        } else {
            EXPECT_NE(err.str().find("uso:"), std::string::npos);
        }
    }
    // An existing file is refused and left untouched.
    const std::string existing = file("existing.db");
    std::ofstream(existing) << "not a database";
    std::ostringstream out, err;
    EXPECT_EQ(runNewDatabaseCommand({existing}, out, err), 1);
    EXPECT_NE(err.str().find("ya existe"), std::string::npos);
    std::ifstream in(existing);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "not a database");
}
