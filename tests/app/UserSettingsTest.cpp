// The user's settings file of the window: the database it names, and every line it refuses.
#include <gtest/gtest.h>

#include <fstream>

#include "SuiteProcess.h"
#include "app/UserSettings.h"

using namespace suitetest;

namespace {

struct SettingsCase {
    const char* name;
    const char* text;          // the file's contents; nullptr: no file at all
    const char* address;       // the database read
    const char* passwordFile;  // the password file read
    const char* problem;       // a part of the problem told; "" when the file reads well
};

}  // namespace

TEST(UserSettings, ReadsTheDatabaseAndRefusesWhatItCannotTrust) {
    const std::vector<SettingsCase> cases = {
        {"no file", nullptr, "", "", ""},
        {"empty", "", "", "", ""},
        {"server", "# la oficina\n\ndatabase = postgresql://servidor/empresa\r\npassword-file = /home/ana/.clave\n",
         "postgresql://servidor/empresa", "/home/ana/.clave", ""},
        {"file", "  database=/datos/empresa.db  \n", "/datos/empresa.db", "", ""},
        {"last wins", "database = a.db\ndatabase = b.db\n", "b.db", "", ""},
        {"misspelt key", "databse = postgresql://servidor/empresa\n", "", "", "línea 1: la clave «databse» no existe"},
        {"password written", "database = postgresql://s/e\npassword = Sup3rSecreta\n", "", "",
         "línea 2: la contraseña no se escribe aquí"},
        {"no equals", "database\n", "", "", "se esperaba «clave = valor»"},
        {"no value", "database =\n", "", "", "«database» no tiene valor"},
        {"password file alone", "password-file = /home/ana/.clave\n", "", "", "no la base de datos"},
    };
    ScratchFolder work("user-settings");
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = work.path / (std::string(c.name) + ".conf");
        if (c.text) std::ofstream(file, std::ios::binary) << c.text;
        const suite::UserSettings s = suite::UserSettings::read(file.string());
        EXPECT_EQ(s.database.address, c.address);
        EXPECT_EQ(s.database.passwordFile, c.passwordFile);
        if (*c.problem == 0) {
            EXPECT_EQ(s.problem, "");
        } else {
            EXPECT_NE(s.problem.find(c.problem), std::string::npos) << s.problem;
            EXPECT_NE(s.problem.find(file.string()), std::string::npos) << s.problem;
        }
        // A password written in the file is never repeated.
        EXPECT_EQ(s.problem.find("Sup3rSecreta"), std::string::npos);
    }
    // A file another user may change, or another user's file, is not obeyed.
    const fs::path shared = work.path / "shared.conf";
    std::ofstream(shared, std::ios::binary) << "database = postgresql://otro/empresa\n";
    for (const mode_t mode : {0664, 0646, 0666}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(shared.c_str(), mode), 0);
        const suite::UserSettings s = suite::UserSettings::read(shared.string());
        EXPECT_EQ(s.database.address, "");
        EXPECT_NE(s.problem.find(shared.string() + " lo pueden cambiar otros usuarios"), std::string::npos)
            << s.problem;
    }
    ASSERT_EQ(::chmod(shared.c_str(), 0644), 0);
    EXPECT_EQ(suite::UserSettings::read(shared.string()).database.address, "postgresql://otro/empresa");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(shared.c_str(), unprivilegedUser(), unprivilegedUser()), 0);
        EXPECT_NE(suite::UserSettings::read(shared.string()).problem.find("lo pueden cambiar otros usuarios"),
                  std::string::npos);
    }
    // A folder where the file should be.
    fs::create_directories(work.path / "folder.conf");
    EXPECT_NE(suite::UserSettings::read((work.path / "folder.conf").string()).problem.find("no es un archivo"),
              std::string::npos);
}

TEST(UserSettings, TheWindowOpensTheDatabaseTheSettingsName) {
    ScratchFolder work("user-settings-window");
    const fs::path db = work.path / "oficina.db";
    fs::copy_file(demoDatabase(), db);
    fs::create_directories(work.path / "config" / "documents");
    std::ofstream(work.path / "config" / "documents" / "suite.conf") << "database = " << db.string() << "\n";
    const std::vector<std::string> env = {
        "QT_QPA_PLATFORM=offscreen", "XDG_STATE_HOME=" + (work.path / "state").string(),
        "XDG_DATA_HOME=" + (work.path / "home").string(), "XDG_CONFIG_HOME=" + (work.path / "config").string()};
    const Finished shot = runSuite({"--screenshot", (work.path / "s.png").string()}, work.path / "run", env);
    EXPECT_EQ(shot.exitCode, 0) << shot.err;
    EXPECT_TRUE(fs::exists(work.path / "s.png"));
    // The per-user database was not made: the settings' one was opened.
    EXPECT_FALSE(fs::exists(work.path / "home"));

    // A misspelt key stops the window before any database is opened or made.
    std::ofstream(work.path / "config" / "documents" / "suite.conf") << "datbase = " << db.string() << "\n";
    const Finished refused = runSuite({"--screenshot", (work.path / "t.png").string()}, work.path / "run", env);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("la clave «datbase» no existe"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(work.path / "t.png"));
    EXPECT_FALSE(fs::exists(work.path / "home"));
}

// The commands a clerk runs without --database work on the database her settings name, as the
// window does; a command line's own --database still comes first.
TEST(UserSettings, EveryCommandOpensTheDatabaseTheSettingsName) {
    ScratchFolder work("user-settings-commands");
    const fs::path db = work.path / "oficina.db";
    const fs::path other = work.path / "otra.db";
    fs::copy_file(demoDatabase(), db);
    fs::copy_file(demoDatabase(), other);
    fs::create_directories(work.path / "config" / "documents");
    const fs::path conf = work.path / "config" / "documents" / "suite.conf";
    std::ofstream(conf) << "database = " << db.string() << "\n";
    const std::vector<std::string> env = {"XDG_STATE_HOME=" + (work.path / "state").string(),
                                          "XDG_DATA_HOME=" + (work.path / "home").string(),
                                          "XDG_CONFIG_HOME=" + (work.path / "config").string()};
    // Each command leaves its mark in the database it opened.
    const Finished sql =
        runSuite({"sql", "UPDATE docDocument SET Title='por sql' WHERE DocumentID=3"}, work.path / "run", env);
    EXPECT_EQ(sql.exitCode, 0) << sql.err;
    const Finished exec =
        runSuite({"exec", "--module", "21", "--open", "7", "--set", "ucGeneral.txtTitle=por exec", "Save"},
                 work.path / "run", env);
    EXPECT_EQ(exec.exitCode, 0) << exec.err;
    const Finished setting = runSuite({"setting", "CFDI_PAC_TIMEOUT", "45"}, work.path / "run", env);
    EXPECT_EQ(setting.exitCode, 0) << setting.err;
    const Finished named =
        runSuite({"--database", other.string(), "sql", "UPDATE docDocument SET Title='otra' WHERE DocumentID=3"},
                 work.path / "run", env);
    EXPECT_EQ(named.exitCode, 0) << named.err;
    const auto read = [&](const fs::path& file, const std::string& statement) {
        const Finished f = runSuite({"--database", file.string(), "sql", statement}, work.path / "run", env);
        EXPECT_EQ(f.exitCode, 0) << f.err;
        return f.out;
    };
    EXPECT_EQ(read(db, "SELECT Title FROM docDocument WHERE DocumentID IN (3, 7) ORDER BY DocumentID"),
              "Title\npor sql\npor exec\n");
    EXPECT_EQ(read(db, "SELECT [Value] FROM engParameter WHERE [Key]='CFDI_PAC_TIMEOUT'"), "Value\n45\n");
    EXPECT_EQ(read(other, "SELECT Title FROM docDocument WHERE DocumentID=3"), "Title\notra\n");
    EXPECT_FALSE(fs::exists(work.path / "home"));

    // A settings file that cannot be trusted stops every command before it opens anything.
    std::ofstream(conf) << "datbase = " << db.string() << "\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"sql", "SELECT 1"},
          std::vector<std::string>{"exec", "--module", "21", "--ids", "7", "Refresh"}}) {
        SCOPED_TRACE(args[0]);
        const Finished f = runSuite(args, work.path / "run", env);
        EXPECT_EQ(f.exitCode, 1);
        EXPECT_NE(f.err.find("la clave «datbase» no existe"), std::string::npos) << f.err;
    }
}
