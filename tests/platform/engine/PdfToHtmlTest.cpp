// The pdftohtml runner with stand-in converters (shell scripts): the arguments reach the program
// one by one whatever the PDF's name holds, the exit status is read, the output is read back and
// its folder removed with everything the converter wrote beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/engine/PdfToHtml.h"
#include "platform/engine/UserFolders.h"
#include "support/ScopedEnv.h"

namespace fs = std::filesystem;
using engine::PdfToHtmlResult;

// Runs the real runner against shell scripts put in the converter's place, each test working in a
// folder of its own. SetUp makes that folder, a PDF with an awkward name and a private TMPDIR;
// converter() writes a script and names it as the program, and runPdfToHtml then starts it. The
// program and the time limit are settings held outside the fixture, so TearDown has to put them
// back for the next test. Scripts leave their traces in the test's folder, outside the output
// folder whose emptiness is checked afterwards.
class PdfToHtmlRunner : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test programs running at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("pdftohtml_runner_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A shell given this name would split it at the spaces, trip on the quotes or run the
        // touch, which would leave a file behind.
        pdf = write("listado de $(touch pwned) 'prueba' \"x\".pdf", "%PDF-1.4\n");
        // A per-user output folder of this test's own, so that other programs' conversions do not
        // count.
        fs::create_directories(dir / "tmp");
        tmpdir.emplace("TMPDIR", (dir / "tmp").string());
    }
    void TearDown() override {
        // TMPDIR is given up before the folder it points into is deleted.
        tmpdir.reset();
        engine::setPdfToHtmlProgram({});
        engine::setPdfToHtmlTimeLimit(std::chrono::minutes(2));
        fs::remove_all(dir);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        // The unnamed stream closes at the end of this statement, so the bytes are on disk before
        // the path is handed out and a script is complete before it is started.
        std::ofstream((dir / name).string(), std::ios::binary) << bytes;
        return (dir / name).string();
    }
    // A stand-in converter with this script body; it is the program the runner starts.
    void converter(const std::string& body) {
        const std::string path = write("converter.sh", "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0700);
        engine::setPdfToHtmlProgram(path);
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // fs::is_empty throws on a missing path, so the output folder itself has to exist; only its
    // entries must be gone.
    static bool conversionsLeft() { return !fs::is_empty(engine::userOutputFolder("pdftohtml")); }

    fs::path dir;
    std::string pdf;
    std::optional<testsupport::ScopedEnv> tmpdir;
};

TEST_F(PdfToHtmlRunner, ArgumentsGoOneByOneAndTheOutputIsReadAndRemoved) {
    // In the script, "for a" without a list walks the arguments, so out ends up holding the last
    // one, the output's base name.
    const std::string args = (dir / "args.txt").string();
    // Records each argument on a line, writes a page image and the output beside the base name.
    converter("for a; do printf '%s\\n' \"$a\" >> '" + args +
              "'; out=$a; done\n"
              "printf 'png' > \"$out-1_1.png\"\n"
              "printf '<pdf2xml/>' > \"$out.xml\"");
    const PdfToHtmlResult r = engine::runPdfToHtml(pdf);
    ASSERT_EQ(r.outcome, PdfToHtmlResult::Converted) << r.detail;
    EXPECT_EQ(r.xml, "<pdf2xml/>");
    const std::string lines = read(args);
    // The search starts before the final line break: in "-q\nb\n", of size 5, it goes back from
    // index 3, finds the break at 2 and yields "b\n".
    const std::string base = lines.substr(lines.rfind('\n', lines.size() - 2) + 1);
    EXPECT_EQ(lines, "-c\n-xml\n-i\n-q\n--\n" + pdf + "\n" + base);
    EXPECT_NE(base.find(engine::userOutputFolder("pdftohtml")), std::string::npos) << base;
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    // The touch names a relative path, so the test's working directory is looked at too.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(conversionsLeft());
}

TEST_F(PdfToHtmlRunner, EveryWayAConversionFailsIsToldApart) {
    struct Case {
        const char* name;
        std::string script;  // empty: no converter at that path
        PdfToHtmlResult::Outcome outcome;
        const char* says;
    };
    for (const Case& c : {
             Case{"error status", "exit 3", PdfToHtmlResult::Failed, "código 3"},
             Case{"ended by a signal", "kill -9 $$", PdfToHtmlResult::Failed, "anormal"},
             Case{"no output", "exit 0", PdfToHtmlResult::NoOutput, "ningún resultado"},
             Case{"hangs", "sleep 30", PdfToHtmlResult::TimedOut, "no terminó en 200 milisegundos"},
             Case{"not there", "", PdfToHtmlResult::ProgramMissing, ""},
         }) {
        SCOPED_TRACE(c.name);
        if (c.script.empty())
            engine::setPdfToHtmlProgram((dir / "nada" / "pdftohtml").string());
        else
            converter(c.script);
        // The "hangs" message quotes this limit, so the two change together; the other scripts
        // must also finish within it.
        engine::setPdfToHtmlTimeLimit(std::chrono::milliseconds(200));
        const PdfToHtmlResult r = engine::runPdfToHtml(pdf);
        EXPECT_EQ(r.outcome, c.outcome) << r.detail;
        EXPECT_NE(r.detail.find(c.says), std::string::npos) << r.detail;
        EXPECT_TRUE(r.xml.empty());
        EXPECT_FALSE(conversionsLeft());
    }
}

TEST_F(PdfToHtmlRunner, APdfThatCannotBeTakenIsNotGivenToTheConverter) {
    const std::string ran = (dir / "ran").string();
    // One marker serves all the cases: a single start of the converter in the loop leaves it
    // behind for the check at the end.
    converter("touch '" + ran + "'");
    struct Case {
        const char* name;
        std::string path;
        const char* says;
    };
    for (const Case& c : {
             Case{"missing", (dir / "no-existe.pdf").string(), "No se encontró"},
             Case{"empty", write("vacio.pdf", ""), "está vacío"},
             Case{"a folder", dir.string(), "no es un archivo normal"},
         }) {
        SCOPED_TRACE(c.name);
        const PdfToHtmlResult r = engine::runPdfToHtml(c.path);
        EXPECT_EQ(r.outcome, PdfToHtmlResult::NotStarted);
        EXPECT_NE(r.detail.find(c.says), std::string::npos) << r.detail;
    }
    EXPECT_FALSE(fs::exists(ran));
}

TEST_F(PdfToHtmlRunner, ABareNameIsLookedForOnThePath) {
    engine::setPdfToHtmlProgram("no-such-converter-76");
    std::string searched;
    EXPECT_EQ(engine::findPdfToHtml(&searched), "");
    EXPECT_EQ(searched, std::string(std::getenv("PATH")));
    engine::setPdfToHtmlProgram("sh");
    // Only the file name is compared, because the folder holding sh differs between systems.
    EXPECT_EQ(fs::path(engine::findPdfToHtml()).filename(), "sh");
}
