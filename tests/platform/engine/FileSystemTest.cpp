// The file functions of the CFDi folders: ordinary files, folder listing, the move into Procesado.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/FileSystem.h"
#include "runtime/Error.h"

namespace {

namespace fs = std::filesystem;

// Runs the file functions against a real temporary folder that is built anew for each test and
// removed afterwards. SetUp leaves one visible file, one hidden file and an empty subfolder; the
// tests then pass full paths to the engine and look at the disk to see what happened. The checks
// of separators and file names work on text alone and touch no file.
class FileFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and the process id keep this folder apart from that of another test or a
        // parallel run.
        dir = fs::temp_directory_path() / ("files_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
        write("a.xml", "A");
        write(".hidden.xml", "H");
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
};

}  // namespace

TEST_F(FileFunctions, OnlyVisibleRegularFilesAreOrdinary) {
    EXPECT_TRUE(engine::ExistsOrdinary(path("a.xml")));
    EXPECT_FALSE(engine::ExistsOrdinary(path(".hidden.xml")));
    EXPECT_FALSE(engine::ExistsOrdinary(path("sub")));
    EXPECT_FALSE(engine::ExistsOrdinary(path("missing.xml")));
    EXPECT_FALSE(engine::ExistsOrdinary(""));
    EXPECT_EQ(engine::ListOrdinaryFiles(dir.string()), std::vector<std::string>{"a.xml"});
    EXPECT_TRUE(engine::ListOrdinaryFiles(path("missing")).empty());
}

TEST_F(FileFunctions, AMoveIntoProcesadoCreatesItAndReplacesAFileOfTheSameName) {
    EXPECT_EQ(engine::MoveToProcesado(path("a.xml")), path("Procesado/a.xml"));
    EXPECT_FALSE(fs::exists(dir / "a.xml"));
    // The first move took a.xml away, so it is written again with other text; reading B back shows
    // that the earlier A was replaced.
    write("a.xml", "B");
    engine::MoveToProcesado(path("a.xml"));
    EXPECT_EQ(read(dir / "Procesado" / "a.xml"), "B");
    try {
        engine::MoveToProcesado(path("missing.xml"));
        // Without this line a call that throws nothing would let the test pass.
        ADD_FAILURE() << "a missing file was moved";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), 75);
        EXPECT_NE(e.description().find("missing.xml"), std::string::npos);
    }
}

TEST_F(FileFunctions, FolderLevelsAndNames) {
    engine::MkDir(path("new"));
    engine::MkDir(path("new"));  // there already: nothing
    EXPECT_TRUE(fs::is_directory(dir / "new"));
    // The parent no/such is absent, and MkDir makes a single level.
    EXPECT_THROW(engine::MkDir(path("no/such/levels")), rt::Error);
    // A slash is added when the text ends in neither kind of separator.
    EXPECT_EQ(engine::withSeparator("C:\\XML"), "C:\\XML/");
    EXPECT_EQ(engine::withSeparator("C:\\XML\\"), "C:\\XML\\");
    EXPECT_EQ(engine::withSeparator("/x/"), "/x/");
    EXPECT_EQ(engine::fileNameOf("C:\\XML\\a.xml"), "a.xml");
    EXPECT_EQ(engine::fileNameOf("/x/y/b.xml"), "b.xml");
    EXPECT_EQ(engine::fileNameOf("c.xml"), "c.xml");
}
