// The registration tool: its window run in a temporary folder against the real registration
// program (through a recording stand-in) and against stand-ins that fail or hang, and the built
// program run beside libDocument.so.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "registration/tool/Form1.h"
#include "registration/tool/RunProgram.h"
#include "support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ferrolinRead(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void ferrolinWrite(const fs::path& p, const std::string& text, bool executable = false) {
    std::ofstream(p, std::ios::binary) << text;
    if (executable) fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
}

struct FerrolinFixture : ::testing::Test {
    QTemporaryDir tmp;
    fs::path root = tmp.path().toStdString();
    // A folder whose name holds blanks and both kinds of quotes.
    fs::path folder = root / "Mis programas 'de' \"prueba\"";
    fs::path registry = root / "classes.reg";
    fs::path log = root / "calls.log";
    fs::path recorder = root / "regsvr-recorder";
    testsupport::ScopedEnv registryEnv{"DOCUMENTS_CLASS_REGISTRY", registry.string()};
    std::vector<ferrolin::RegistrationBox> boxes;

    void SetUp() override {
        fs::create_directories(folder);
        // Writes each call as its argument count and its arguments, one a line, then hands them on.
        ferrolinWrite(recorder,
                      "#!/bin/sh\n{ echo \"call $#\"; for a in \"$@\"; do echo \"$a\"; done; } >> '" + log.string() +
                          "'\nexec '" REGSVR_PROGRAM "' \"$@\"\n",
                      true);
    }

    std::unique_ptr<ferrolin::Form1> run(const fs::path& registrar, std::chrono::milliseconds limit = 20s) {
        auto form = std::make_unique<ferrolin::Form1>(folder.string(), registrar.string(), limit);
        form->ShowBox = [this](const ferrolin::RegistrationBox& b) { boxes.push_back(b); };
        form->load();
        return form;
    }

    static bool isRed(const QLabel* l) { return l->styleSheet().contains(QStringLiteral("red")); }
};

TEST_F(FerrolinFixture, ReRegistersOnlyTheLibraryOfItsFolder) {
    struct Case {
        const char* libraryName;  // "" for none
        bool registered;
    } cases[] = {{"libDocument.so", true}, {"LIBDOCUMENT.SO", true}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.libraryName);
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::remove(log);
        fs::remove(registry);
        boxes.clear();
        // Other files, libraries among them, are left alone.
        fs::copy_file(TEST_PLUGIN, folder / "libOther.so");
        ferrolinWrite(folder / "libDocument.so.bak", "copia");
        ferrolinWrite(folder / "notas.txt", "x");
        const std::string path = (folder / c.libraryName).string();
        if (*c.libraryName) fs::copy_file(TEST_PLUGIN, path);

        auto form = run(recorder);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(ferrolinRead(folder / "libDocument.so.bak"), "copia");
        EXPECT_EQ(ferrolinRead(folder / "notas.txt"), "x");
        if (c.registered) {
            EXPECT_EQ(form->lblResultado->text().toStdString(), "Los componentes se registraron con éxito.");
            EXPECT_FALSE(isRed(form->lblResultado));
            // Unregistered, then registered, the path reaching it as one argument.
            EXPECT_EQ(ferrolinRead(log), "call 3\n-u\n/s\n" + path + "\ncall 2\n/s\n" + path + "\n");
            const std::string reg = ferrolinRead(registry);
            EXPECT_NE(reg.find("TestPlugin.Counter"), std::string::npos) << reg;
            EXPECT_NE(reg.find(path), std::string::npos) << reg;
            EXPECT_EQ(reg.find("libOther.so"), std::string::npos) << reg;
        } else {
            EXPECT_EQ(form->lblResultado->text().toStdString(), "No se registro ningún componente.");
            EXPECT_TRUE(isRed(form->lblResultado));
            EXPECT_FALSE(fs::exists(log));
        }
    }
}

TEST_F(FerrolinFixture, FailuresAreToldAndNeverReportedAsSuccess) {
    fs::copy_file(TEST_PLUGIN, folder / "libDocument.so");
    const fs::path failing = root / "failing";
    ferrolinWrite(failing, "#!/bin/sh\necho \"call $*\" >> '" + log.string() + "'\necho 'biblioteca dañada'\nexit 1\n",
                  true);
    const fs::path failingSecond = root / "failing-second";
    ferrolinWrite(failingSecond,
                  "#!/bin/sh\necho \"call $*\" >> '" + log.string() +
                      "'\nif [ \"$1\" = /s ]; then echo 'no se registró'; exit 4; fi\nexit 0\n",
                  true);
    const fs::path hanging = root / "hanging";
    ferrolinWrite(hanging, "#!/bin/sh\necho \"call $*\" >> '" + log.string() + "'\nexec sleep 30\n", true);
    struct Case {
        const char* name;
        fs::path registrar;
        const char* label;
        const char* boxText;  // start of the box
        const char* boxTitle;
        int calls;
    } cases[] = {
        {"missing", root / "no-such-regsvr", "No existe la ruta del Framework !", "No existe la ruta del Framework !",
         "RegUnreg", 0},
        {"exit 1", failing, "Alguno de los componentes no fue registrado registro!", "Error: biblioteca dañada (1)",
         "Ferrolin", 1},
        {"second fails", failingSecond, "Alguno de los componentes no fue registrado registro!",
         "Error: no se registró (4)", "Ferrolin", 2},
        {"hangs", hanging, "Alguno de los componentes no fue registrado registro!",
         "Error: El programa de registro no terminó a tiempo", "Ferrolin", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(log);
        boxes.clear();
        const auto start = std::chrono::steady_clock::now();
        auto form = run(c.registrar, 500ms);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);  // the hanging one was stopped
        EXPECT_EQ(form->lblResultado->text().toStdString(), c.label);
        EXPECT_TRUE(isRed(form->lblResultado));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.rfind(c.boxText, 0), 0u) << boxes[0].text;
        EXPECT_EQ(boxes[0].title, c.boxTitle);
        EXPECT_EQ(boxes[0].critical, std::string(c.boxTitle) == "Ferrolin");
        std::string calls = fs::exists(log) ? ferrolinRead(log) : std::string();
        int n = 0;
        for (std::size_t p = calls.find("call"); p != std::string::npos; p = calls.find("call", p + 1)) ++n;
        EXPECT_EQ(n, c.calls) << calls;
    }
}

// The peak of this process's resident memory, in kB (VmHWM).
long ferrolinPeakKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Whether a process of the group is still alive (not yet ended or a zombie).
bool ferrolinGroupAlive(pid_t group) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string stat = ferrolinRead(entry.path() / "stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        long parent = 0, pgrp = 0;
        rest >> state >> parent >> pgrp;
        if (pgrp == group && state != 'Z') return true;
    }
    return false;
}

// A registrar that writes without end: stopped at the time limit with what it started, its
// output read as it came and kept only up to the cap, shown cut.
TEST_F(FerrolinFixture, ARegistrarThatWritesWithoutEndIsStoppedAndItsOutputCut) {
    fs::copy_file(TEST_PLUGIN, folder / "libDocument.so");
    const fs::path pidFile = root / "registrar.pid";
    const fs::path endless = root / "endless";
    ferrolinWrite(endless, "#!/bin/sh\necho $$ > '" + pidFile.string() + "'\nsleep 300 &\nyes 'sin fin'\n", true);
    const long peakBefore = ferrolinPeakKb();
    auto form = run(endless, 1500ms);
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& text = boxes[0].text;
    EXPECT_EQ(text.rfind("Error: El programa de registro no terminó a tiempo con ", 0), 0u) << text.substr(0, 200);
    EXPECT_NE(text.find("sin fin\nsin fin\n"), std::string::npos);
    EXPECT_NE(text.find(std::string(ferrolin::kOutputCut) + " (-1)"), std::string::npos)
        << text.substr(text.size() - 80);
    EXPECT_LT(text.size(), ferrolin::kOutputCap + 400);
    EXPECT_EQ(form->lblResultado->text().toStdString(), "Alguno de los componentes no fue registrado registro!");
    // What it wrote in that time was read and dropped, not kept: the peak memory barely moved.
    EXPECT_LT(ferrolinPeakKb() - peakBefore, 64 * 1024);
    // The shell and what it started (the writer, a silent sleeper) were all stopped.
    const pid_t group = static_cast<pid_t>(std::stol(ferrolinRead(pidFile)));
    for (int i = 0; i < 100 && ferrolinGroupAlive(group); ++i) std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(ferrolinGroupAlive(group));
}

TEST_F(FerrolinFixture, MissingFolderStopsBeforeAnythingRuns) {
    auto form = std::make_unique<ferrolin::Form1>((root / "no-such-folder").string(), recorder.string(), 5s);
    form->ShowBox = [this](const ferrolin::RegistrationBox& b) { boxes.push_back(b); };
    form->load();
    EXPECT_EQ(form->lblResultado->text().toStdString(), "No existe la ruta del Sistema Tessaro Vendrix !");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "RegUnreg");
    EXPECT_FALSE(fs::exists(log));
}

TEST_F(FerrolinFixture, ScreenshotAfterSuccessShowsTheBlueLabel) {
    fs::copy_file(TEST_PLUGIN, folder / "libDocument.so");
    auto form = run(recorder);
    form->show();
    const QImage shot = form->grab().toImage();
    const std::string file = (fs::current_path() / "ferrolin-registered.png").string();
    shot.save(QString::fromStdString(file));
    const QRect r = form->lblResultado->geometry();
    bool blue = false;
    for (int y = r.top(); y <= r.bottom() && !blue; ++y)
        for (int x = r.left(); x <= r.right() && !blue; ++x) {
            const QColor px = shot.pixelColor(x, y);
            blue = px.blue() > 200 && px.red() < 80 && px.green() < 80;
        }
    EXPECT_TRUE(blue) << file;
}

// The built program in its build folder: it finds libDocument.so there, registers its classes in
// the registry file it is given and ends when "&Salir" is pressed.
TEST_F(FerrolinFixture, BuiltProgramRegistersTheLibraryBesideIt) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DOCUMENTS_CLASS_REGISTRY"), QString::fromStdString(registry.string()));
    env.insert(QStringLiteral("DOCUMENTS_SCRIPTED_USER"), QStringLiteral("1"));
    env.remove(QStringLiteral("DOCUMENTS_REGSVR"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(FERROLIN_PROGRAM), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray shown;
    while (!shown.contains('\n') && p.waitForReadyRead(60000)) shown += p.readAllStandardOutput();
    EXPECT_EQ(shown.trimmed().toStdString(), "lblResultado [blue]: Los componentes se registraron con éxito.");
    p.write("cmdExit\n");
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    const std::string reg = ferrolinRead(registry);
    const std::string library = (fs::path(FERROLIN_PROGRAM).parent_path() / "libDocument.so").string();
    EXPECT_EQ(fs::path(DOCUMENT_LIBRARY).parent_path(), fs::path(library).parent_path());
    EXPECT_NE(reg.find("Document.clsMain\t" + library + "\n"), std::string::npos) << reg;
    // Every class of the library, and nothing else, with the library's path (17 classes or more,
    // as areas add theirs).
    int lines = 0;
    std::istringstream in(reg);
    for (std::string line; std::getline(in, line); ++lines) {
        EXPECT_EQ(line.rfind("Document.", 0), 0u) << line;
        EXPECT_EQ(line.substr(line.find('\t') + 1), library) << line;
    }
    EXPECT_GE(lines, 17) << reg;
}

// The built program under a script, with a registrar that fails: the message box is printed as
// `suite exec` prints one, then the result line, and the end of the script's input ends it.
TEST_F(FerrolinFixture, ScriptedRunPrintsItsMessageBoxesAndEndsWithItsInput) {
    const fs::path failing = root / "failing";
    ferrolinWrite(failing, "#!/bin/sh\nprintf 'no se pudo\\tregistrar\\n'\nexit 3\n", true);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DOCUMENTS_CLASS_REGISTRY"), QString::fromStdString(registry.string()));
    env.insert(QStringLiteral("DOCUMENTS_SCRIPTED_USER"), QStringLiteral("1"));
    env.insert(QStringLiteral("DOCUMENTS_REGSVR"), QString::fromStdString(failing.string()));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(FERROLIN_PROGRAM), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.readAllStandardOutput().toStdString(),
              "Ferrolin: Error: no se pudo\\tregistrar (3)\n"
              "lblResultado [red]: Alguno de los componentes no fue registrado registro!\n");
    EXPECT_FALSE(fs::exists(registry));
}

}  // namespace
