// `suite setting`: the company's stamping and mail settings listed and set on a demo database (which
// has no CFDI_PAC_URL row, so that setting it must add the row), values checked before anything is
// written, and the company's CFDi row changed for the company only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
        {"DocumentGlobalizationTypeID", "2", "DocumentGlobalizationTypeID es la factura global de las notas"},
        {"AutoGenerateSale", "-1", "AutoGenerateSale es 1: cada factura de cliente"},
        {"AutoGenerateSale", "si", "AutoGenerateSale es 1: cada factura de cliente"},
        {"CFDIBusinessEntityID", "0", "No se conoce la configuración CFDIBusinessEntityID."},
        {"CFDI_PAC_URL'; DROP TABLE engParameter; --", "x", "No se conoce la configuración"},
    };
    const std::string before =
        parameter("CFDI_PAC_TIMEOUT") + parameter("MailPort") + value("OnTest") + parameter("AutoGenerateSale");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        try {
            suite::setSetting(*db, by, c.key, c.value);
            ADD_FAILURE() << "accepted";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.description().rfind(c.told, 0), 0u) << e.description();
        }
    }
    EXPECT_EQ(parameter("CFDI_PAC_TIMEOUT") + parameter("MailPort") + value("OnTest") + parameter("AutoGenerateSale"),
              before);
    EXPECT_EQ(parameter("CFDI_PAC_URL"), "0|");
}

// The provider gets the vouchers sealed with the company's certificate, and its answers are stored
// as their stamps: an https address, or http only to this machine, and no password in it.
TEST_F(SettingCommand, TheProviderIsReachedByHttpsOrOnThisMachineWithoutCredentials) {
    const struct {
        const char* address;
        const char* problem;  // what the refusal says; Null when the address is taken
    } cases[] = {
        {"https://pac.example.mx/timbrar", nullptr},
        {"HTTPS://pac.example.mx:8443/timbrar?cliente=a@b", nullptr},
        {"http://127.0.0.1:8080/pac", nullptr},
        {"http://localhost/pac", nullptr},
        {"http://[::1]:9000/pac", nullptr},
        {"http://pac.example.mx/timbrar", "http:// solo a 127.0.0.1 o localhost"},
        {"http://127.0.0.1.pac.example.mx/timbrar", "http:// solo a 127.0.0.1 o localhost"},
        {"http://localhost@pac.example.mx/timbrar", "sin usuario ni contraseña"},
        {"https://empresa:Secreto1@pac.example.mx/timbrar", "sin usuario ni contraseña"},
        {"https://empresa@pac.example.mx", "sin usuario ni contraseña"},
        {"https://pac.example.mx:puerto/timbrar", "una dirección válida"},
        {"https:///timbrar", "con el nombre del servidor"},
        {"https://pac.example.mx/tim brar", "sin espacios"},
        {"ftp://pac.example.mx", "una dirección https://"},
        {"pac.example.mx", "una dirección https://"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        try {
            suite::setSetting(*db, by, "CFDI_PAC_URL", c.address);
            EXPECT_EQ(c.problem, nullptr) << "taken";
            if (!c.problem) {
                EXPECT_EQ(parameter("CFDI_PAC_URL"), std::string("1|") + c.address);
            }
        } catch (const rt::Error& e) {
            ASSERT_NE(c.problem, nullptr) << e.description();
            EXPECT_NE(e.description().find(c.problem), std::string::npos) << e.description();
            EXPECT_EQ(e.description().find("Secreto1"), std::string::npos) << "the password was repeated";
        }
    }
    EXPECT_EQ(parameter("CFDI_PAC_URL"), "1|http://[::1]:9000/pac");
}

// The folders of the XML files are where the stamps and the SAT's files are written and read.
TEST_F(SettingCommand, AFolderSettingTakesOnlyAFolderThatExists) {
    fs::create_directories(work.path / "emitidos");
    std::ofstream(work.path / "archivo.txt") << "x";
    const std::string before = value("RutaXMLEmitidos");
    for (const fs::path& wrong : {work.path / "no-existe", work.path / "archivo.txt", fs::path()}) {
        SCOPED_TRACE(wrong.string());
        try {
            suite::setSetting(*db, by, "RutaXMLEmitidos", wrong.string());
            ADD_FAILURE() << "taken";
        } catch (const rt::Error& e) {
            EXPECT_NE(e.description().find("una carpeta que exista"), std::string::npos) << e.description();
        }
        EXPECT_EQ(value("RutaXMLEmitidos"), before);
    }
    suite::setSetting(*db, by, "RutaXMLEmitidos", (work.path / "emitidos").string());
    EXPECT_EQ(value("RutaXMLEmitidos"), (work.path / "emitidos").string());
    // A folder named from where the administrator stands is stored as the folder itself: every
    // user's program starts elsewhere.
    const fs::path was = fs::current_path();
    fs::current_path(work.path);
    suite::setSetting(*db, by, "RutaXMLRecibidos", "emitidos");
    suite::setSetting(*db, by, "RutaXMLCobros", "./emitidos/../emitidos");
    fs::current_path(was);
    EXPECT_EQ(value("RutaXMLRecibidos"), (work.path / "emitidos").string());
    EXPECT_EQ(value("RutaXMLCobros"), (work.path / "emitidos").string());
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
