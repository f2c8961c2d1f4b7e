// The class registry: in-process classes, the registry file, and a class library registered with
// the real regsvr program, created by ProgID, called late-bound and unregistered again.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"
#include "support/ErrorNumber.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using rt::Variant;

class Widget : public rt::Object {
public:
    std::string className() const override { return "Widget"; }
};
class Gadget : public rt::Object {
public:
    std::string className() const override { return "Gadget"; }
};

RT_REGISTER_CLASS("RegistryTest.Widget", Widget);

// A temporary folder holding the registry file, named in DOCUMENTS_CLASS_REGISTRY for this
// process and the programs it starts.
class RegistryFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "classreg-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        file_ = (dir_ / "classes.reg").string();
        if (const char* old = std::getenv("DOCUMENTS_CLASS_REGISTRY")) saved_ = old;
        ::setenv("DOCUMENTS_CLASS_REGISTRY", file_.c_str(), 1);
    }
    void TearDown() override {
        if (saved_)
            ::setenv("DOCUMENTS_CLASS_REGISTRY", saved_->c_str(), 1);
        else
            ::unsetenv("DOCUMENTS_CLASS_REGISTRY");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void writeFile(const std::string& text) { std::ofstream(file_) << text; }
    std::string readFile() const {
        std::ifstream in(file_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    std::string file_;
    std::optional<std::string> saved_;
};

struct Outcome {
    int status = -1;
    std::string output;  // stdout and stderr together
};

// Starts a program with an argument vector (no shell) and waits for it.
Outcome runProgram(const std::vector<std::string>& argv) {
    Outcome r;
    int fds[2];
    if (::pipe(fds) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    if (rc != 0) return r;
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(ClassRegistry, InProcessClassesByProgIdWithoutRegardToCase) {
    // Registered while the test program loaded.
    EXPECT_EQ(rt::TypeName(Variant(rt::CreateObject("registrytest.WIDGET"))), "Widget");

    rt::registerClass("RegistryTest.Replaced", [] { return rt::ObjectRef(std::make_shared<Widget>()); });
    rt::registerClass("registrytest.replaced", [] { return rt::ObjectRef(std::make_shared<Gadget>()); });
    EXPECT_EQ(rt::CreateObject("RegistryTest.Replaced")->className(), "Gadget");  // the later one wins

    rt::registerClass("RegistryTest.Failing", []() -> rt::ObjectRef { rt::raise(1004, "sin motor"); });
    rt::registerClass("RegistryTest.Null", [] { return rt::ObjectRef(); });
    EXPECT_EQ(errorOf([] { rt::CreateObject("RegistryTest.Failing"); }), 1004);
    EXPECT_EQ(errorOf([] { rt::CreateObject("RegistryTest.Null"); }), rt::err::CannotCreateObject);

    auto ids = rt::inProcessClasses();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "registrytest.replaced"), 1);  // each ProgID once
    EXPECT_NE(std::find(ids.begin(), ids.end(), "RegistryTest.Widget"), ids.end());
}

TEST_F(RegistryFile, UnknownClassesAndUnsafeEntriesGive429) {
    std::string relative = "libsomething.so";
    std::string missing = (dir_ / "missing.so").string();
    std::string notALibrary = file_;  // a regular file, but no class library
    writeFile(
        "# comment\n"
        "Bad line without tab\n"
        "Rel.Class\t" +
        relative +
        "\n"
        "Missing.Class\t" +
        missing +
        "\n"
        "Text.Class\t" +
        notALibrary + "\n");
    for (const char* id : {"No.Such", "Rel.Class", "missing.class", "Text.Class", ""}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(errorOf([&] { rt::CreateObject(id); }), rt::err::CannotCreateObject);
    }
    auto entries = rt::readClassRegistry(file_);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].progId, "Rel.Class");

    auto known = rt::knownClasses();
    EXPECT_NE(std::find(known.begin(), known.end(), "Missing.Class"), known.end());
    EXPECT_NE(std::find(known.begin(), known.end(), "RegistryTest.Widget"), known.end());
}

TEST_F(RegistryFile, EnteringReplacesTheLibrarysEntriesAndRemovingTakesThemAll) {
    writeFile("Other.Class\t/opt/other.so\nLib.Old\t/opt/lib.so\nlib.A\t/opt/previous.so\n");
    rt::enterClasses(file_, {"Lib.A", "Lib.B"}, "/opt/lib.so");
    EXPECT_EQ(readFile(), "Other.Class\t/opt/other.so\nLib.A\t/opt/lib.so\nLib.B\t/opt/lib.so\n");

    EXPECT_EQ(errorOf([&] { rt::enterClasses(file_, {"Lib.A"}, "lib.so"); }), rt::err::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { rt::enterClasses(file_, {"Lib A"}, "/opt/lib.so"); }), rt::err::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { rt::enterClasses(file_, {"Lib.A"}, "/opt/x\tx.so"); }), rt::err::InvalidProcedureCall);

    auto removed = rt::removeLibrary(file_, "/opt/lib.so");
    EXPECT_EQ(removed, (std::vector<std::string>{"Lib.A", "Lib.B"}));
    EXPECT_EQ(readFile(), "Other.Class\t/opt/other.so\n");
}

TEST_F(RegistryFile, RegsvrRegistersALibraryThatCreateObjectLoads) {
    const std::string regsvr = REGSVR_PATH;
    const std::string plugin = TEST_PLUGIN_PATH;

    Outcome reg = runProgram({regsvr, plugin});
    ASSERT_EQ(reg.status, 0) << reg.output;
    EXPECT_NE(reg.output.find("Se registró"), std::string::npos) << reg.output;
    EXPECT_EQ(readFile(), "TestPlugin.Counter\t" + plugin + "\n");
    auto known = rt::knownClasses();
    EXPECT_NE(std::find(known.begin(), known.end(), "TestPlugin.Counter"), known.end());

    // Created by ProgID through the registry file, and called late-bound.
    Variant counter(rt::CreateObject("testplugin.counter"));
    EXPECT_EQ(rt::TypeName(counter), "Counter");
    rt::letProperty(counter, "Value", Variant(std::int32_t{10}));
    EXPECT_EQ(rt::callMethod(counter, "Increment", {Variant("5")}).longValue(), 15);
    rt::Args args{Variant("total")};
    rt::callMethod(counter, "Describe", args);
    EXPECT_EQ(args[0].str(), "total = 15");
    // An error raised inside the library reaches the caller as that error.
    rt::Args bad{Variant("abc")};
    rt::CallResult r = rt::tryInvoke(counter, "Increment", rt::CallKind::Method, bad);
    EXPECT_EQ(r.errorNumber, rt::err::TypeMismatch);
    EXPECT_EQ(errorOf([&] { rt::getProperty(counter, "Nope"); }), rt::err::MemberNotSupported);

    Outcome unreg = runProgram({regsvr, "-u", "/s", plugin});
    EXPECT_EQ(unreg.status, 0);
    EXPECT_EQ(unreg.output, "");
    EXPECT_EQ(readFile(), "");
    EXPECT_EQ(errorOf([] { rt::CreateObject("TestPlugin.Counter"); }), rt::err::CannotCreateObject);
    // The object made before stays usable: the library stays loaded.
    EXPECT_EQ(rt::getProperty(counter, "Value").longValue(), 15);
}

// Two registrations of two libraries into one registry at once, round after round, over a
// registry of many other entries (each read and write takes a while): the registry's lock makes
// them take turns, so neither writes over the other's classes.
TEST_F(RegistryFile, TwoRegistrationsAtOnceKeepEveryLibrarysClasses) {
    std::string others;
    for (int i = 0; i < 20000; ++i)
        others += "Other.Class" + std::to_string(i) + "\t/opt/other" + std::to_string(i) + ".so\n";
    const std::string first = TEST_PLUGIN_PATH, second = OTHER_PLUGIN_PATH;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        writeFile(others);
        std::vector<pid_t> started;
        for (const std::string& library : {first, second}) {
            const std::string regsvr = REGSVR_PATH;
            char* argv[] = {const_cast<char*>(regsvr.c_str()), const_cast<char*>("/s"),
                            const_cast<char*>(library.c_str()), nullptr};
            pid_t pid = 0;
            ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ), 0);
            started.push_back(pid);
        }
        for (const pid_t pid : started) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::vector<rt::RegistryEntry> entries = rt::readClassRegistry(file_);
        ASSERT_EQ(entries.size(), 20002u);
        const auto has = [&](const std::string& progId, const std::string& library) {
            return std::any_of(entries.begin(), entries.end(),
                               [&](const rt::RegistryEntry& e) { return e.progId == progId && e.library == library; });
        };
        EXPECT_TRUE(has("TestPlugin.Counter", first));
        EXPECT_TRUE(has("OtherPlugin.Counter", second));
        if (HasFailure()) break;
    }
}

// A copy of the class library is created through the registry file only when both files are
// safe: the registry file not writable by everyone, the library named by an absolute path and
// not writable by everyone. Each case uses its own copy, as a loaded library stays loaded.
TEST_F(RegistryFile, OnlySafeFilesNamedByAbsolutePathAreLoaded) {
    struct Case {
        const char* copy;  // the library copy, under the test folder
        bool relative;     // the registry names it relative to the working folder
        fs::perms libraryMode;
        fs::perms registryMode;
        bool created;
    };
    const auto owner = fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec;
    const auto safe = owner | fs::perms::group_read | fs::perms::others_read | fs::perms::others_exec;
    const auto readable =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    const Case cases[] = {
        {"good.so", false, safe, readable, true},
        {"open.so", false, safe | fs::perms::others_write, readable, false},
        {"behind-open-registry.so", false, safe, readable | fs::perms::others_write, false},
        {"sub/relative.so", true, safe, readable, false},
    };
    struct WorkingFolder {
        fs::path before = fs::current_path();
        ~WorkingFolder() { fs::current_path(before); }
    } restore;
    fs::current_path(dir_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copy);
        const fs::path copy = dir_ / c.copy;
        fs::create_directories(copy.parent_path());
        fs::copy_file(TEST_PLUGIN_PATH, copy);
        fs::permissions(copy, c.libraryMode);
        writeFile(std::string("TestPlugin.Counter\t") + (c.relative ? std::string(c.copy) : copy.string()) + "\n");
        fs::permissions(file_, c.registryMode);
        ASSERT_TRUE(fs::exists(c.copy));  // the relative name does reach the file
        int number = errorOf([] { rt::CreateObject("TestPlugin.Counter"); });
        EXPECT_EQ(number, c.created ? 0 : rt::err::CannotCreateObject);
    }
}

TEST_F(RegistryFile, RegsvrReportsWhatFailsAndIsQuietWithSlashS) {
    const std::string regsvr = REGSVR_PATH;
    const std::string missing = (dir_ / "nothere.so").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;  // "" for no output at all
    };
    const Case cases[] = {
        {{regsvr}, 1, "uso: regsvr"},
        {{regsvr, "-x", missing}, 1, "uso: regsvr"},
        {{regsvr, "/s"}, 1, ""},
        {{regsvr, missing}, 2, "No se pudo cargar"},
        {{regsvr, "/s", missing}, 2, ""},
        {{regsvr, "-u", missing}, 2, "No se pudo cargar"},
        {{regsvr, file_}, 2, "No se pudo cargar"},  // exists but is no library
    };
    writeFile("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        Outcome r = runProgram(c.args);
        EXPECT_EQ(r.status, c.status) << r.output;
        if (c.message.empty())
            EXPECT_EQ(r.output, "");
        else
            EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
    EXPECT_EQ(readFile(), "");

    // A real shared library that is not a class library of this system: the math library.
    Dl_info info{};
    void* cosine = ::dlsym(RTLD_DEFAULT, "cos");
    ASSERT_TRUE(cosine && ::dladdr(cosine, &info) && info.dli_fname);
    Outcome r = runProgram({regsvr, info.dli_fname});
    EXPECT_EQ(r.status, 3) << r.output;
    EXPECT_NE(r.output.find("no es una biblioteca de clases"), std::string::npos) << r.output;
    EXPECT_EQ(readFile(), "");
}

}  // namespace
