// `suite setting`: the company's stamping and mail settings listed and set on a demo database (which
// has no CFDI_PAC_URL row, so that setting it must add the row), values checked before anything is
// written, and the company's CFDi row changed for the company only.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SuiteProcess.h"
#include "app/SettingCommand.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Session.h"
#include "platform/engine/Values.h"
#include "runtime/Error.h"

namespace {

namespace fs = std::filesystem;
using suitetest::demoDatabase;
using suitetest::ScratchFolder;

class SettingCommand : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(demoDatabase(), work.path / "demo.db");
        db = engine::DataLayer::open((work.path / "demo.db").string());
        by.UserID = 1;
        by.UserName = "admin";
        by.OwnedBusinessEntityID = 1;
    }
    std::string parameter(const char* key) {
        return engine::textOf(
            db->ExecuteScalar("SELECT Count(*) || '|' || IFNULL(Max([Value]), '') FROM engParameter "
                              "WHERE [Key]=?",
                              {rt::Variant(key)}));
    }
    std::string value(const std::string& key) {
        for (const suite::SettingValue& s : suite::listSettings(*db, by))
            if (s.key == key) return s.value;
        return "(ninguna)";
    }
    ScratchFolder work{"setting"};
    std::shared_ptr<engine::DataLayer> db;
    engine::Session by;
};

TEST_F(SettingCommand, ASettingMissingFromTheDemoIsAddedThenChanged) {
    ASSERT_EQ(parameter("CFDI_PAC_URL"), "0|");
    suite::setSetting(*db, by, "CFDI_PAC_URL", "http://127.0.0.1:8080/pac");
    EXPECT_EQ(parameter("CFDI_PAC_URL"), "1|http://127.0.0.1:8080/pac");
    suite::setSetting(*db, by, "CFDI_PAC_URL", "https://pac.example.mx/timbrar");
    EXPECT_EQ(parameter("CFDI_PAC_URL"), "1|https://pac.example.mx/timbrar");
    EXPECT_EQ(value("CFDI_PAC_URL"), "https://pac.example.mx/timbrar");
    EXPECT_EQ(value("CFDI_DLL"), "Fiscora");
}

TEST_F(SettingCommand, AValueTheSettingDoesNotTakeWritesNothing) {
    const struct {
        const char* key;
        const char* value;
        const char* told;  // the start of the refusal
    } cases[] = {
        {"CFDI_PAC_URL", "ftp://pac.example.mx", "CFDI_PAC_URL es la dirección del proveedor de timbrado: "},
        {"CFDI_PAC_TIMEOUT", "0", "CFDI_PAC_TIMEOUT es segundos de espera"},
        {"CFDI_PAC_TIMEOUT", "30s", "CFDI_PAC_TIMEOUT es segundos de espera"},
        {"MailPort", "70000", "MailPort es el puerto"},
        {"MailSecurity", "ssl", "MailSecurity es none, starttls o tls: "},
        {"OnTest", "1", "OnTest es -1 mientras"},
        {"CFDIAnexo20", "4.0", "CFDIAnexo20 es la versión"},
        {"CFDIBusinessEntityID", "0", "No se conoce la configuración CFDIBusinessEntityID."},
        {"CFDI_PAC_URL'; DROP TABLE engParameter; --", "x", "No se conoce la configuración"},
    };
    const std::string before = parameter("CFDI_PAC_TIMEOUT") + parameter("MailPort") + value("OnTest");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        try {
            suite::setSetting(*db, by, c.key, c.value);
            ADD_FAILURE() << "accepted";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.description().rfind(c.told, 0), 0u) << e.description();
        }
    }
    EXPECT_EQ(parameter("CFDI_PAC_TIMEOUT") + parameter("MailPort") + value("OnTest"), before);
    EXPECT_EQ(parameter("CFDI_PAC_URL"), "0|");
}

TEST_F(SettingCommand, TheCompanyRowChangesForTheCompanyOnly) {
    db->ExecuteNonQuery("INSERT INTO orgBusinessEntityCFD (BusinessEntityID, CSDCerFile) VALUES (77, 'otra.cer')");
    suite::setSetting(*db, by, "CSDCerFile", "/srv/empresa/csd.cer");
    suite::setSetting(*db, by, "OnTest", "0");
    EXPECT_EQ(value("CSDCerFile"), "/srv/empresa/csd.cer");
    EXPECT_EQ(value("OnTest"), "0");
    EXPECT_EQ(
        engine::textOf(db->ExecuteScalar("SELECT CSDCerFile FROM orgBusinessEntityCFD WHERE BusinessEntityID=77")),
        "otra.cer");
    // A company that issues no CFDi has no row to change.
    by.OwnedBusinessEntityID = 5;
    EXPECT_THROW(suite::setSetting(*db, by, "CSDCerFile", "x.cer"), rt::Error);
}

}  // namespace
