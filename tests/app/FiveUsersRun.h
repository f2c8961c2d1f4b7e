// Five users working on one database at once, each a `suite exec` process, round after round:
// five new invoices (no folio given twice), five edits of one invoice, each to a line of its own
// (a save either keeps its edit or is refused and writes nothing; the totals always equal the
// lines), and five payments applied to one invoice (its paid amount is the sum of its payments
// and its balance the total less them). What a process reports is checked against what the
// database holds afterwards: nothing said saved is missing, nothing said refused was written, and
// no one is shown the database's own error text.
#pragma once

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SuiteProcess.h"

namespace suitetest {

// One user: what goes before "exec" on its command line (the database address, its login).
struct RunUser {
    std::vector<std::string> connection;
};

class FiveUsersRun {
public:
    FiveUsersRun(std::vector<RunUser> users, fs::path work) : users_(std::move(users)), work_(std::move(work)) {}

    void run(int rounds) {
        for (int round = 1; round <= rounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const int invoice = newInvoices(round);
            if (invoice <= 0 || ::testing::Test::HasFatalFailure()) return;
            const Stored edited = sameInvoiceEdits(invoice, round);
            if (edited.id == 0) return;
            payments(edited, round);
        }
        std::printf("five users, %d rounds: %d invoices saved; edits %d saved, %d told; payments %d saved, %d told\n",
                    rounds, tally_.invoices, tally_.edits, tally_.editsTold, tally_.payments, tally_.paymentsTold);
    }

private:
    static constexpr const char* kChanged = "El documento fue modificado por otro usuario o proceso desde que se abrió";
    static constexpr const char* kConflict = "Otro usuario cambió estos mismos datos al mismo tiempo";
    static constexpr const char* kInUse = "El registro está siendo utilizado por";
    static constexpr const char* kCustomer = "ucGeneral.cboBusinessEntity=Construcciones del Norte";

    std::vector<std::string> exec(std::size_t user, std::vector<std::string> steps) const {
        std::vector<std::string> args = users_[user].connection;
        args.emplace_back("exec");
        args.insert(args.end(), steps.begin(), steps.end());
        return args;
    }

    // Every user's run at once; returns what each finished with.
    std::vector<Finished> together(const std::vector<std::vector<std::string>>& commands) const {
        std::vector<std::unique_ptr<SuiteProcess>> running;
        for (std::size_t u = 0; u < commands.size(); ++u)
            running.push_back(std::make_unique<SuiteProcess>(commands[u], work_ / ("user" + std::to_string(u)),
                                                             std::vector<std::string>{"QT_QPA_PLATFORM=offscreen"}));
        std::vector<Finished> done;
        for (auto& p : running) done.push_back(p->wait());
        return done;
    }

    // Saved (exit 0), or told that another user got there first (exit 1, one of the messages).
    static bool told(const Finished& f) {
        const std::string all = f.out + f.err;
        return all.find(kChanged) != std::string::npos || all.find(kConflict) != std::string::npos ||
               all.find(kInUse) != std::string::npos;
    }
    static bool saved(const Finished& f, const std::string& who) {
        for (const char* raw : {"ERROR:", "could not serialize", "deadlock detected"})
            EXPECT_EQ((f.out + f.err).find(raw), std::string::npos) << who << " was shown the database's own error:\n"
                                                                    << f.out << f.err;
        if (f.exitCode == 0 && !told(f)) return true;
        EXPECT_TRUE(f.exitCode != 0 && told(f))
            << who << " failed without being told why (exit " << f.exitCode << "):\n"
            << f.out << f.err;
        return false;
    }

    std::vector<std::vector<std::string>> rows(const std::string& sql) const {
        std::vector<std::string> connection = users_[0].connection;
        connection.insert(connection.end(), {"sql", sql});
        const Finished f = runSuite(connection, work_ / "sql");
        EXPECT_EQ(f.exitCode, 0) << sql << "\n" << f.err;
        std::vector<std::vector<std::string>> out;
        std::istringstream lines(f.out);
        std::string line;
        std::getline(lines, line);  // the header
        while (std::getline(lines, line)) {
            std::vector<std::string> cells;
            std::size_t start = 0;
            for (std::size_t tab = line.find('\t');; tab = line.find('\t', start)) {
                cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
                if (tab == std::string::npos) break;
                start = tab + 1;
            }
            out.push_back(cells);
        }
        return out;
    }
    double number(const std::string& sql) const {
        const auto r = rows(sql);
        return r.empty() ? 0.0 : cell(r[0], 0);
    }

    // What an invoice stores beside its live lines and payments, read in one run of the program.
    struct Stored {
        int id = 0;
        std::string folio;
        double subTotal = 0, lines = 0, total = 0, paid = 0, balance = 0, payments = 0;
        int paymentCount = 0;
    };
    static constexpr const char* kStoredColumns =
        "d.DocumentID, d.Folio, d.SubTotal, (SELECT Sum(Total) FROM docDocumentItem WHERE DeletedOn Is Null AND "
        "DocumentID = d.DocumentID), d.Total, d.TotalPaid, d.Balance, (SELECT Sum(Amount) FROM docDocumentPayment "
        "WHERE DeletedOn Is Null AND DocumentID = d.DocumentID), (SELECT Count(*) FROM docDocumentPayment WHERE "
        "DeletedOn Is Null AND DocumentID = d.DocumentID)";
    static double cell(const std::vector<std::string>& row, std::size_t at) {
        // Null (written \N) as 0, as the sums of no rows.
        return at >= row.size() || row[at].empty() || row[at] == "\\N" ? 0.0 : std::stod(row[at]);
    }
    std::vector<Stored> stored(const std::string& condition) const {
        std::vector<Stored> out;
        for (const auto& r : rows(std::string("SELECT ") + kStoredColumns + " FROM docDocument AS d WHERE " +
                                  condition + " ORDER BY d.DocumentID")) {
            EXPECT_EQ(r.size(), 9u);
            if (r.size() < 9) continue;
            out.push_back(Stored{std::stoi(r[0]), r[1], cell(r, 2), cell(r, 3), cell(r, 4), cell(r, 5), cell(r, 6),
                                 cell(r, 7), static_cast<int>(cell(r, 8))});
        }
        return out;
    }
    Stored storedInvoice(int invoice) const {
        const std::vector<Stored> found = stored("d.DocumentID = " + std::to_string(invoice));
        EXPECT_EQ(found.size(), 1u) << "invoice " << invoice;
        return found.empty() ? Stored{} : found[0];
    }

    // The stored totals equal the live lines (subtotal) and the balance is the total less the
    // live payments.
    static void expectTotalsFollowLinesAndPayments(const Stored& s) {
        EXPECT_NEAR(s.subTotal, s.lines, 0.005) << "invoice " << s.id;
        EXPECT_NEAR(s.paid, s.payments, 0.005) << "invoice " << s.id;
        EXPECT_NEAR(s.balance, s.total - s.payments, 0.005) << "invoice " << s.id;
    }

    // Five new invoices of five lines at once: every saved one stored with a folio of its own.
    // Returns one of them for the next steps.
    int newInvoices(int round) {
        const int before = static_cast<int>(number("SELECT Max(DocumentID) FROM docDocument"));
        std::vector<std::vector<std::string>> commands;
        for (std::size_t u = 0; u < users_.size(); ++u) {
            std::vector<std::string> steps{"--module", "21", "--new", "--set", kCustomer};
            const char* keys[] = {"MAR-16", "DES-PH2", "TOR-112", "CAB-12", "PIN-19"};
            for (int line = 1; line <= 5; ++line) {
                steps.insert(steps.end(),
                             {"--set", std::string("ucGeneral.jgdItems[new].ProductKey=") + keys[line - 1], "--set",
                              "ucGeneral.jgdItems[" + std::to_string(line) +
                                  "].Quantity=" + std::to_string(round * 10 + static_cast<int>(u) + 1)});
            }
            steps.insert(steps.end(), {"Save", "--print", "ucGeneral.txtFolio"});
            commands.push_back(exec(u, steps));
        }
        const std::vector<Finished> done = together(commands);
        std::set<std::string> folios;
        int savedCount = 0;
        for (std::size_t u = 0; u < done.size(); ++u) {
            if (!saved(done[u], "new invoice of user " + std::to_string(u))) continue;
            ++savedCount;
            const std::size_t at = done[u].out.find("ucGeneral.txtFolio=");
            EXPECT_NE(at, std::string::npos) << done[u].out;
            if (at != std::string::npos) {
                const std::string folio = done[u].out.substr(at + 19, done[u].out.find('\n', at) - at - 19);
                EXPECT_TRUE(folios.insert(folio).second) << "folio " << folio << " given twice";
            }
        }
        EXPECT_EQ(savedCount, static_cast<int>(users_.size())) << "a new invoice waits for no one";
        tally_.invoices += savedCount;
        const std::vector<Stored> made = stored("d.ModuleID = 21 AND d.DocumentID > " + std::to_string(before));
        EXPECT_EQ(static_cast<int>(made.size()), savedCount);
        for (const Stored& s : made) {
            EXPECT_TRUE(folios.count(s.folio)) << "stored folio " << s.folio << " no user was shown";
            expectTotalsFollowLinesAndPayments(s);
        }
        const auto duplicates = rows(
            "SELECT FolioPrefix, Folio, Count(*) FROM docDocument WHERE ModuleID = 21 AND DeletedOn Is Null GROUP BY "
            "FolioPrefix, Folio HAVING Count(*) > 1");
        EXPECT_TRUE(duplicates.empty()) << "a folio given twice: " << duplicates[0][1];
        return made.empty() ? 0 : made[0].id;
    }

    // Each user changes the quantity of a line of its own in the same invoice and saves: a saved
    // edit is stored, a refused one left its line as it was.
    Stored sameInvoiceEdits(int invoice, int round) {
        const std::string id = std::to_string(invoice);
        const auto lineRows = rows(
            "SELECT DocumentItemID, Quantity FROM docDocumentItem WHERE DeletedOn Is Null AND "
            "DocumentID = " +
            id + " ORDER BY LineNumber");
        EXPECT_GE(lineRows.size(), users_.size());
        if (lineRows.size() < users_.size()) return storedInvoice(invoice);
        std::vector<std::vector<std::string>> commands;
        for (std::size_t u = 0; u < users_.size(); ++u)
            commands.push_back(exec(u, {"--module", "21", "--open", id, "--set",
                                        "ucGeneral.jgdItems[" + std::to_string(u + 1) +
                                            "].Quantity=" + std::to_string(500 + round * 10 + static_cast<int>(u)),
                                        "Save"}));
        const std::vector<Finished> done = together(commands);
        std::map<std::string, double> quantities;
        for (const auto& r : rows("SELECT DocumentItemID, Quantity FROM docDocumentItem WHERE DocumentID = " + id))
            if (r.size() == 2) quantities[r[0]] = cell(r, 1);
        int kept = 0;
        for (std::size_t u = 0; u < done.size(); ++u) {
            const bool ok = saved(done[u], "edit of user " + std::to_string(u));
            kept += ok ? 1 : 0;
            EXPECT_EQ(quantities.count(lineRows[u][0]), 1u) << "line " << lineRows[u][0] << " of user " << u;
            const double now = quantities[lineRows[u][0]];
            const double expected = ok ? 500 + round * 10 + static_cast<int>(u) : std::stod(lineRows[u][1]);
            EXPECT_DOUBLE_EQ(now, expected) << "line of user " << u << (ok ? " (saved)" : " (refused)") << "\n"
                                            << done[u].out << done[u].err;
        }
        EXPECT_GE(kept, 1) << "one of the edits goes through";
        tally_.edits += kept;
        tally_.editsTold += static_cast<int>(done.size()) - kept;
        const Stored after = storedInvoice(invoice);
        expectTotalsFollowLinesAndPayments(after);
        return after;
    }

    // Each user records a collection on the invoice (as `before` stored it) and saves it.
    void payments(const Stored& before, int round) {
        const std::string id = std::to_string(before.id);
        std::vector<std::vector<std::string>> commands;
        for (std::size_t u = 0; u < users_.size(); ++u)
            commands.push_back(exec(
                u, {"--module", "21", "--open", id, "--set", "frmPaymentNew.cboFinancialEntity=Caja general (Caja)",
                    "--set", "frmPaymentNew.txtAmount=" + std::to_string(round + static_cast<int>(u) + 1), "--press",
                    "frmPaymentNew.cmdOK", "NewPayment", "Save"}));
        const std::vector<Finished> done = together(commands);
        int kept = 0;
        for (std::size_t u = 0; u < done.size(); ++u) kept += saved(done[u], "payment of user " + std::to_string(u));
        EXPECT_GE(kept, 1) << "one of the payments goes through";
        tally_.payments += kept;
        tally_.paymentsTold += static_cast<int>(done.size()) - kept;
        const Stored after = storedInvoice(before.id);
        EXPECT_EQ(after.paymentCount, before.paymentCount + kept) << "every saved payment stored, no refused one";
        expectTotalsFollowLinesAndPayments(after);
    }

    std::vector<RunUser> users_;
    fs::path work_;
    struct {
        int invoices = 0, edits = 0, editsTold = 0, payments = 0, paymentsTold = 0;
    } tally_;
};

}  // namespace suitetest
