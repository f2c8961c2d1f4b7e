// The printed representation through the real program: on a new demo database whose received CFDi
// files the SAT register has recorded, the host's print of Aceros y Tornillos' invoice opens (under
// exec: prints the path of) a page with the invoice's UUID and its QR image.
#include <gtest/gtest.h>

#include "SuiteProcess.h"

using namespace suitetest;

TEST(SuitePrint, TheDemosReceivedInvoicePrintsWithItsUuidAndQrOnceRegistered) {
    ScratchFolder home("print");
    const fs::path db = home.path / "F.db";
    const std::vector<std::string> env{
        "XDG_DATA_HOME=" + (home.path / "data").string(), "XDG_STATE_HOME=" + (home.path / "state").string(),
        "XDG_CONFIG_HOME=" + (home.path / "config").string(), "QT_QPA_PLATFORM=offscreen"};
    const Finished made = runSuite({"--new-database", db.string(), "--demo"}, home.path / "new", env);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The SAT register records the demo's received files (and moves them into "Procesado").
    const Finished registered = runSuite({"--database", db.string(), "exec", "--module", "60", "ConciliateSATXML"},
                                         home.path / "register", env);
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
    const Finished id = runSuite({"--database", db.string(), "sql",
                                  "SELECT DocSATID, UUID FROM docDocumentCFDiSAT WHERE XMLFileName = 'ATM-F-2041.xml'"},
                                 home.path / "id", env);
    const std::string row = id.out.substr(id.out.find('\n') + 1);
    const std::string docSATID = row.substr(0, row.find('\t'));
    const std::string uuid = row.substr(row.find('\t') + 1, row.find('\n') - row.find('\t') - 1);
    ASSERT_FALSE(docSATID.empty()) << id.out;

    const Finished printed = runSuite(
        {"--database", db.string(), "exec", "--module", "21", "--host", "AbrirRepresentacionGrafica", docSATID},
        home.path / "print", env);
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    ASSERT_EQ(printed.out.rfind("[open] ", 0), 0u) << printed.out;
    const fs::path page = printed.out.substr(7, printed.out.find('\n') - 7);
    const std::string html = readAll(page);
    EXPECT_NE(html.find(uuid), std::string::npos) << uuid;
    EXPECT_NE(html.find("src=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos);
    fs::remove(page);

    const Finished rows = runSuite(
        {"--database", db.string(), "sql", "SELECT COUNT(*) FROM docDocumentCFDIPrintTMP WHERE ID = " + docSATID},
        home.path / "rows", env);
    ASSERT_EQ(rows.out.rfind("COUNT(*)\n", 0), 0u) << rows.out;
    EXPECT_GT(std::stoi(rows.out.substr(9)), 0) << rows.out;  // one row per concept
}
