// Two clerks converting the same quote into an invoice at the same instant, each in a program of
// their own on one database file: the sale gets one invoice, and the clerk who came second is told
// so (a refusal naming the invoice, whichever rule saw it first, or the quote changed since it
// opened), never a second one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SuiteProcess.h"

using namespace suitetest;

TEST(SuiteSaleRace, TwoClerksConvertingOneQuoteMakeOneInvoice) {
    ScratchFolder work("sale-race");
    const fs::path made = work.path / "made.db";
    fs::copy_file(demoDatabase(), made);
    const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                          "XDG_STATE_HOME=" + (work.path / "state").string()};
    // A quote of three hammers for CONSTRUCCIONES DEL NORTE, typed as a clerk types it.
    const Finished quoted =
        runSuite({"--database", made.string(), "exec", "--module", "20", "--new", "--set",
                  "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE", "--set",
                  "ucGeneral.jgdItems[new].ProductKey=MAR-16", "--set", "ucGeneral.jgdItems[1].Quantity=3", "Save"},
                 work.path / "quote", env);
    ASSERT_EQ(quoted.exitCode, 0) << quoted.out << quoted.err;
    const std::string quote =
        sqlValue(made, "SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID = 20", work.path / "id");
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const fs::path db = work.path / ("round" + std::to_string(round) + ".db");
        fs::copy_file(made, db);
        const std::vector<std::string> convert = {"--database", db.string(), "exec",     "--module", "20",
                                                  "--open",     quote,       "--answer", "yes",      "CopyToInvoice"};
        SuiteProcess first(convert, work.path / "first", env);
        SuiteProcess second(convert, work.path / "second", env);
        const Finished a = first.wait();
        const Finished b = second.wait();
        EXPECT_EQ(sqlValue(db,
                           "SELECT COUNT(*) FROM docDocument WHERE DocumentTypeID = 5 AND DeletedOn Is Null AND "
                           "CancelledOn Is Null AND SourceDocumentID = " +
                               quote,
                           work.path / "count"),
                  "1");
        // One made it; the other was told why not, in Spanish, and failed or was refused.
        const std::string told = a.out + a.err + b.out + b.err;
        EXPECT_EQ((a.exitCode == 0) + (b.exitCode == 0) >= 1, true) << told;
        EXPECT_TRUE(
            told.find("modificado por otro usuario o proceso") != std::string::npos ||
            told.find("ya se copió a Factura") != std::string::npos ||
            told.find("Ya se creó una factura y la configuración no permite copiar de uno a varios (Factura F") !=
                std::string::npos)
            << told;
    }
}
