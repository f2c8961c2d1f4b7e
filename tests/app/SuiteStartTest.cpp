// What a start of the program loads: the server database's, mail's, workbooks' and label
// printing's libraries only once a command calls them, so that every other command starts
// without them.
#include <gtest/gtest.h>

#include "SuiteProcess.h"

using namespace suitetest;

namespace {

const char* const kLoadedOnDemand[] = {"libpq.so",         "libcurl.so", "libgmime-3.0.so", "libcups.so",
                                       "libxlsxwriter.so", "libzip.so",  "libfreexl.so",    "liborcus-0.17.so"};

bool loaded(const std::string& trace, const std::string& library) {
    return trace.find("file=" + library) != std::string::npos;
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
