// Two scripted users spending the same money at once: each applies the whole of one paying
// record to a different invoice of CONSTRUCCIONES DEL NORTE, the first held at its save until the
// second has saved. The first is then refused in Spanish with exit 1, and the record never pays
// more than it holds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "SuiteProcess.h"

using namespace suitetest;

namespace {

const std::vector<std::string> kOffscreen{"QT_QPA_PLATFORM=offscreen"};

std::vector<std::string> apply(const fs::path& db, const std::string& invoice, int row, const std::string& amount) {
    return {"--database", db.string(), "exec",
            "--module",   "21",        "--open",
            invoice,      "--set",     "ucPayment.jgdItems[" + std::to_string(row) + "].Aplicar=" + amount,
            "Save"};
}

// A second invoice of the customer of invoice F 1, typed by hand (3 hammers: 643.80), saved; its id.
std::string secondInvoice(const fs::path& db, const fs::path& work) {
    const Finished made =
        runSuite({"--database", db.string(), "exec", "--module", "21", "--new", "--set",
                  "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE", "--set",
                  "ucGeneral.jgdItems[new].ProductKey=MAR-16", "--set", "ucGeneral.jgdItems[1].Quantity=3", "Save"},
                 work / "invoice", kOffscreen);
    EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
    return sqlValue(db, "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID = 21", work / "sql");
}

// The race: `held` applies on invoice F 1 and waits at its save while `other` applies on the
// second invoice and saves. Gives the held process's end.
Finished race(const fs::path& work, const std::vector<std::string>& held, const std::vector<std::string>& other) {
    const fs::path fifo = work / "hold";
    fs::remove(fifo);
    if (::mkfifo(fifo.c_str(), 0600) != 0) ADD_FAILURE() << "no FIFO";
    std::vector<std::string> env = kOffscreen;
    env.push_back("DOCUMENTS_TEST_HOLD_SAVE=" + fifo.string());
    SuiteProcess waiting(held, work / "held", env);
    // Opening the FIFO waits until the held process has reached its save.
    const int gate = ::open(fifo.c_str(), O_WRONLY);
    if (gate < 0) ADD_FAILURE() << "the held process never reached its save";
    const Finished first = runSuite(other, work / "other", kOffscreen);
    EXPECT_EQ(first.exitCode, 0) << first.out << first.err;
    if (gate >= 0) ::close(gate);
    return waiting.wait();
}

}  // namespace

// Credit note NC 1 (document 11, 545.20) applied to invoice F 1 (its second row, after the
// advance) by a held process, and to the new invoice (its first row) by another.
TEST(SuitePaymentRace, ACreditNoteSpentByAnotherProcessIsRefusedToTheHeldOne) {
    ScratchFolder work("payment-race-note");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    const std::string other = secondInvoice(db, work.path);
    ASSERT_NE(other, "6");

    const Finished late = race(work.path, apply(db, "6", 2, "545.20"), apply(db, other, 1, "545.20"));
    EXPECT_EQ(late.exitCode, 1) << late.out << late.err;
    EXPECT_NE(late.out.find("El documento NC 1 solo tiene $0.00 disponibles; no se le pueden aplicar $545.20."),
              std::string::npos)
        << late.out << late.err;
    // What the note applies, counted from its links, and its paid amount: 545.20 and no more.
    EXPECT_EQ(sqlValue(db,
                       "SELECT ROUND(SUM(Amount), 2) FROM docDocumentPayment WHERE DocumentID = 11 AND "
                       "PaymentWithDocumentID > 0 AND DeletedOn IS NULL",
                       work.path / "sql"),
              "545.2");
    EXPECT_EQ(sqlValue(db, "SELECT TotalPaid FROM docDocument WHERE DocumentID = 11", work.path / "sql"), "545.2");
    EXPECT_EQ(
        sqlValue(db, "SELECT COUNT(*) FROM docDocumentPayment WHERE PaymentWithDocumentID = 11", work.path / "sql"),
        "1");
    EXPECT_EQ(sqlValue(db, "SELECT TotalPaid FROM docDocument WHERE DocumentID = 6", work.path / "sql"), "3000");
}

// A collection of 1,000.00 recorded on invoice F 1 and then taken off it (its application set to
// 0) is an advance the customer still holds: applied whole to both invoices at once, the held
// process is refused and the collection applies 1,000.00 in all.
TEST(SuitePaymentRace, AnAdvanceSpentByAnotherProcessIsRefusedToTheHeldOne) {
    ScratchFolder work("payment-race-advance");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    const Finished recorded =
        runSuite({"--database", db.string(), "exec", "--module", "21", "--open", "6", "--set",
                  "frmPaymentNew.cboFinancialEntity=Caja general (Caja)", "--set", "frmPaymentNew.txtAmount=1000",
                  "--press", "frmPaymentNew.cmdOK", "NewPayment", "Save"},
                 work.path / "recorded", kOffscreen);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.out << recorded.err;
    const std::string advance =
        sqlValue(db, "SELECT MAX(FinancialOperationID) FROM docFinancialOperation", work.path / "sql");
    // Invoice F 1 lists the advance of 3,000.00 first, then the new collection.
    const Finished freed = runSuite(apply(db, "6", 2, "0"), work.path / "freed", kOffscreen);
    ASSERT_EQ(freed.exitCode, 0) << freed.out << freed.err;
    ASSERT_EQ(
        sqlValue(
            db,
            "SELECT Balance FROM vwQTVFinancePaymentFinancialOperationBalance WHERE FinancialOperationID = " + advance,
            work.path / "sql"),
        "1000");
    const std::string other = secondInvoice(db, work.path);

    // The second invoice lists the collection first (the 3,000.00 advance holds nothing more).
    const Finished late = race(work.path, apply(db, "6", 2, "1000"), apply(db, other, 1, "643.80"));
    EXPECT_EQ(late.exitCode, 1) << late.out << late.err;
    EXPECT_NE(late.out.find("El movimiento " + advance), std::string::npos) << late.out << late.err;
    EXPECT_NE(late.out.find("solo tiene $356.20 disponibles; no se le pueden aplicar $1,000.00."), std::string::npos)
        << late.out << late.err;
    EXPECT_EQ(sqlValue(db,
                       "SELECT ROUND(SUM(ABS(AmountPaidCurrency)), 2) FROM docDocumentPayment WHERE "
                       "FinancialOperationID = " +
                           advance + " AND DeletedOn IS NULL",
                       work.path / "sql"),
              "643.8");
}
