// Two scripted users spending the same money at once, on a database file or on a server's:
// each applies the whole of one paying record to a different invoice of CONSTRUCCIONES DEL NORTE,
// the first held at its save (DOCUMENTS_TEST_HOLD_SAVE) until the second has saved. The first is
// then refused in Spanish with exit 1, and the record never pays more than it holds.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "SuiteProcess.h"

namespace suitetest {

// The database (a file or a server's address) and the environment of every run.
struct PaymentRaceDatabase {
    std::string database;
    std::vector<std::string> env;
    fs::path work;

    Finished run(std::vector<std::string> args, const char* outputs) const {
        args.insert(args.begin(), {"--database", database});
        return runSuite(args, work / outputs, env);
    }
    // What `suite sql` printed below its header line.
    std::string value(const std::string& sql) const {
        const Finished f = run({"sql", sql}, "sql");
        EXPECT_EQ(f.exitCode, 0) << f.err;
        const std::size_t header = f.out.find('\n');
        std::string v = header == std::string::npos ? std::string() : f.out.substr(header + 1);
        while (!v.empty() && v.back() == '\n') v.pop_back();
        return v;
    }
    std::vector<std::string> apply(const std::string& invoice, int row, const std::string& amount) const {
        return {"exec",
                "--module",
                "21",
                "--open",
                invoice,
                "--set",
                "ucPayment.jgdItems[" + std::to_string(row) + "].Aplicar=" + amount,
                "Save"};
    }
    // A second invoice of the customer of invoice F 1, typed by hand (3 hammers: 643.80), saved; its id.
    std::string secondInvoice() const {
        const Finished made = run(
            {"exec", "--module", "21", "--new", "--set", "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE",
             "--set", "ucGeneral.jgdItems[new].ProductKey=MAR-16", "--set", "ucGeneral.jgdItems[1].Quantity=3", "Save"},
            "invoice");
        EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
        return value("SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID = 21");
    }
    // The race: `held` waits at its save while `other` runs and saves. Gives the held one's end.
    Finished race(std::vector<std::string> held, std::vector<std::string> other) const {
        const fs::path fifo = work / "hold";
        fs::remove(fifo);
        if (::mkfifo(fifo.c_str(), 0600) != 0) ADD_FAILURE() << "no FIFO";
        std::vector<std::string> heldEnv = env;
        heldEnv.push_back("DOCUMENTS_TEST_HOLD_SAVE=" + fifo.string());
        held.insert(held.begin(), {"--database", database});
        SuiteProcess waiting(held, work / "held", heldEnv);
        // Opening the FIFO waits until the held process has reached its save.
        const int gate = ::open(fifo.c_str(), O_WRONLY);
        if (gate < 0) ADD_FAILURE() << "the held process never reached its save";
        other.insert(other.begin(), {"--database", database});
        const Finished first = runSuite(other, work / "other", env);
        EXPECT_EQ(first.exitCode, 0) << first.out << first.err;
        if (gate >= 0) ::close(gate);
        return waiting.wait();
    }

    // Credit note NC 1 (document 11, 545.20) applied to invoice F 1 (its second row, after the
    // advance) by the held process, and to the new invoice (its first row) by the other.
    void creditNoteRace() const {
        const std::string other = secondInvoice();
        ASSERT_NE(other, "6");
        const Finished late = race(apply("6", 2, "545.20"), apply(other, 1, "545.20"));
        EXPECT_EQ(late.exitCode, 1) << late.out << late.err;
        EXPECT_NE(late.out.find("El documento NC 1 solo tiene $0.00 disponibles; no se le pueden aplicar $545.20."),
                  std::string::npos)
            << late.out << late.err;
        // What the note applies, counted from its links, and its paid amount: 545.20 and no more.
        EXPECT_EQ(value("SELECT ROUND(SUM(Amount), 2) FROM docDocumentPayment WHERE DocumentID = 11 AND "
                        "PaymentWithDocumentID > 0 AND DeletedOn IS NULL"),
                  "545.2");
        EXPECT_EQ(value("SELECT TotalPaid FROM docDocument WHERE DocumentID = 11"), "545.2");
        EXPECT_EQ(value("SELECT COUNT(*) FROM docDocumentPayment WHERE PaymentWithDocumentID = 11"), "1");
        EXPECT_EQ(value("SELECT TotalPaid FROM docDocument WHERE DocumentID = 6"), "3000");
    }

    // The advance of 3,000.00 that invoice F 1 applies whole, lowered there to 2,000.00: the
    // customer holds 1,000.00 of it. The other process applies 643.80 of it to the second invoice,
    // the held one takes F 1's application back up to 3,000.00 and is refused: beside F 1's
    // 2,000.00 the advance holds only 356.20 more (3,000.00 - 2,000.00 - 643.80).
    void advanceRace() const {
        const std::string advance = value(
            "SELECT FinancialOperationID FROM docDocumentPayment WHERE DocumentID = 6 AND DeletedOn IS NULL AND "
            "FinancialOperationID > 0 ORDER BY DocumentPaymentID LIMIT 1");
        const Finished lowered = run(apply("6", 1, "2000"), "lowered");
        ASSERT_EQ(lowered.exitCode, 0) << lowered.out << lowered.err;
        ASSERT_EQ(value("SELECT Balance FROM vwQTVFinancePaymentFinancialOperationBalance WHERE "
                        "FinancialOperationID = " +
                        advance),
                  "1000");
        const std::string other = secondInvoice();
        // The second invoice lists the advance first (NC 1 after it).
        const Finished late = race(apply("6", 1, "3000"), apply(other, 1, "643.80"));
        EXPECT_EQ(late.exitCode, 1) << late.out << late.err;
        EXPECT_NE(late.out.find("El movimiento " + advance), std::string::npos) << late.out << late.err;
        EXPECT_NE(late.out.find("solo tiene $2,356.20 disponibles; no se le pueden aplicar $3,000.00."),
                  std::string::npos)
            << late.out << late.err;
        EXPECT_EQ(value("SELECT ROUND(SUM(ABS(AmountPaidCurrency)), 2) FROM docDocumentPayment WHERE "
                        "FinancialOperationID = " +
                        advance + " AND DeletedOn IS NULL"),
                  "2643.8");
    }
};

}  // namespace suitetest
