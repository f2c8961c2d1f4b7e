// The party combo of a new invoice picked by the scripted user of the real program: the user's
// pause lets the party timer run, the customer's defaults reach the header, and the close
// question answered No writes nothing.
#include <gtest/gtest.h>

#include "SuiteProcess.h"

using namespace suitetest;

namespace {

std::string documentCount(const fs::path& db, const fs::path& outputs) {
    const Finished f = runSuite({"--database", db.string(), "sql", "SELECT COUNT(*) FROM docDocument"}, outputs);
    EXPECT_EQ(f.exitCode, 0) << f.err;
    return f.out;
}

}  // namespace

TEST(SuiteParty, APickedCustomerFillsTheHeaderOfANewInvoice) {
    ScratchFolder home("party");
    const fs::path db = home.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    const std::vector<std::string> env{
        "XDG_DATA_HOME=" + (home.path / "data").string(), "XDG_STATE_HOME=" + (home.path / "state").string(),
        "XDG_CONFIG_HOME=" + (home.path / "config").string(), "QT_QPA_PLATFORM=offscreen"};
    const std::string before = documentCount(db, home.path / "before");
    const Finished f =
        runSuite({"--database", db.string(), "exec", "--module", "21", "--new", "--set",
                  "ucGeneral.cboBusinessEntity=CONSTRUCCIONES DEL NORTE", "--print", "ucGeneral.cboCurrency", "--print",
                  "ucGeneral.txtCurrencyRate", "--print", "ucGeneral.cboPaymentTerms", "--answer", "no", "OpenGeneral"},
                 home.path / "exec", env);
    EXPECT_EQ(f.exitCode, 0) << f.err;
    EXPECT_EQ(f.out,
              "ucGeneral.cboCurrency=MXN - Peso\n"
              "ucGeneral.txtCurrencyRate=1.00\n"
              "ucGeneral.cboPaymentTerms=Crédito 30 días\n"
              "Nueva factura: ¿Desea guardar los cambios?\n");
    EXPECT_EQ(documentCount(db, home.path / "after"), before);
}
