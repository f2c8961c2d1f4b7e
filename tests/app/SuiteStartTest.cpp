// What a start of the program loads: the server database's, mail's, workbooks' and label
// printing's libraries only once a command calls them, so that every other command starts
// without them; and `sql` without Qt or the documents library, which the program's module brings.
#include <gtest/gtest.h>

#include "SuiteProcess.h"

using namespace suitetest;

namespace {

const char* const kLoadedOnDemand[] = {"libpq.so",         "libcurl.so", "libgmime-3.0.so", "libcups.so",
                                       "libxlsxwriter.so", "libzip.so",  "libfreexl.so",    "liborcus-0.17.so"};

// "file=NAME" names a library another one needs; "file=/FOLDER/NAME", one opened by its path.
bool loaded(const std::string& trace, const std::string& library) {
    for (std::size_t at = trace.find("file="); at != std::string::npos; at = trace.find("file=", at + 5)) {
        const std::string file = trace.substr(at + 5, trace.find_first_of(" \n", at) - at - 5);
        if (file.substr(file.rfind('/') + 1).starts_with(library)) return true;
    }
    return false;
}

TEST(SuiteStart, ACommandOnAFileLoadsNoneOfTheLibrariesLoadedOnDemand) {
    ScratchFolder work("start-libraries");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    // The dynamic loader names every library it loads in the error stream.
    const Finished f = runSuite({"--database", db.string(), "sql", "SELECT 1"}, work.path / "sql", {"LD_DEBUG=files"});
    ASSERT_EQ(f.exitCode, 0) << f.err;
    ASSERT_TRUE(loaded(f.err, "libsqlite3.so")) << "the loader's trace is missing:\n" << f.err.substr(0, 2000);
    for (const char* library : kLoadedOnDemand) EXPECT_FALSE(loaded(f.err, library)) << library << " was loaded";
}

// `sql` runs on the engine alone; any other command line, a mistaken one too, is read by the
// program's module, which brings Qt and the documents library.
TEST(SuiteStart, SqlLoadsNeitherQtNorTheDocumentsLibraryAndTheRestGoToTheModule) {
    ScratchFolder work("start-module");
    const std::string db = (work.path / "demo.db").string();
    fs::copy_file(demoDatabase(), db);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        bool module;
        const char* out;  // the start of the standard output, or of the error stream on a failure
    };
    const Case cases[] = {
        {"sql", {"--database", db, "sql", "SELECT COUNT(*) AS Logins FROM engUser"}, 0, false, "Logins\n"},
        {"sql, the password file first",
         {"--password-file", "pw", "--database", db, "sql", "SELECT 7"},
         1,
         false,
         "--password-file es para una base de datos del servidor"},
        {"sql without its statement", {"--database", db, "sql"}, 2, true, "sql lleva una sola sentencia"},
        {"an empty database name", {"--database", "", "sql", "SELECT 1"}, 2, true, "--database no puede quedar"},
        {"a window option before sql", {"--database", db, "--module", "21", "sql", "SELECT 8 AS n"}, 0, true, "n\n8\n"},
        {"version", {"--version"}, 0, true, "suite "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Finished f = runSuite(c.args, work.path / "run", {"LD_DEBUG=files"});
        ASSERT_EQ(f.exitCode, c.exitCode) << f.out << f.err.substr(f.err.size() > 2000 ? f.err.size() - 2000 : 0);
        const std::string& shown = c.exitCode == 0 ? f.out : f.err;
        EXPECT_NE(shown.find(c.out), std::string::npos) << shown.substr(shown.size() > 2000 ? shown.size() - 2000 : 0);
        for (const char* library : {"libsuite_window.so", "libQt6Core.so", "libDocument.so"})
            EXPECT_EQ(loaded(f.err, library), c.module) << library;
    }
}

TEST(SuiteStart, AServerAddressLoadsTheServersLibraryAndTellsTheServerIsMissing) {
    ScratchFolder work("start-server-library");
    const Finished f = runSuite(
        {"--database", "postgresql://ana@/empresa?host=" + (work.path / "no-server").string(), "sql", "SELECT 1"},
        work.path / "sql", {"LD_DEBUG=files"});
    EXPECT_NE(f.exitCode, 0);
    EXPECT_TRUE(loaded(f.err, "libpq.so.5")) << f.err.substr(0, 2000);
    EXPECT_EQ(f.err.find("No se pudo cargar"), std::string::npos) << f.err;
    EXPECT_FALSE(loaded(f.err, "libcups.so")) << "a server address loaded the printing library";
}

}  // namespace

// Started without a screen, the window says so in Spanish and points to what works without one,
// instead of Qt's abort in English.
TEST(SuiteStart, WithoutAScreenTheWindowSaysItNeedsOneAndPointsToExec) {
    ScratchFolder work("start-screen");
    const std::string db = (work.path / "demo.db").string();
    fs::copy_file(demoDatabase(), db);
    const struct {
        const char* name;
        std::vector<std::string> env;
    } cases[] = {
        {"nothing named", {"QT_QPA_PLATFORM=", "DISPLAY=", "WAYLAND_DISPLAY="}},
        {"X asked for, no X", {"QT_QPA_PLATFORM=xcb", "DISPLAY=", "WAYLAND_DISPLAY=wayland-0"}},
        {"Wayland asked for, no Wayland", {"QT_QPA_PLATFORM=wayland", "DISPLAY=:0", "WAYLAND_DISPLAY="}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Finished f = runSuite({"--database", db}, work.path / "window", c.env);
        EXPECT_EQ(f.exitCode, 1) << f.err;
        EXPECT_NE(f.err.find("necesita una pantalla"), std::string::npos) << f.err;
        EXPECT_NE(f.err.find("suite exec"), std::string::npos) << f.err;
    }
}
