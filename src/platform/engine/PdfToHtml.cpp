/*
 * Converts a PDF to XML by running the external pdftohtml program under a time limit. runPdfToHtml
 * finds the program, checks the input, starts the process with its output in a scratch folder,
 * waits for it and reads the XML back into memory before that folder is removed. Each stage leaves
 * its own outcome in the result, and errors raised as rt::Error inside the run become its detail
 * text. The program name and the limit are process-wide settings behind a mutex.
 */
#include "platform/engine/PdfToHtml.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/UserFolders.h"
#include "runtime/Error.h"
#include "runtime/UserFile.h"

extern char** environ;

namespace engine {

namespace fs = std::filesystem;

namespace {

// `lock` guards both other fields. Readers copy what they need and release it at once, so a long
// conversion never blocks the setters and keeps the limit it started with.
struct Settings {
    std::mutex lock;
    std::string program = "pdftohtml";
    std::chrono::milliseconds limit = std::chrono::minutes(2);
};

Settings& settings() {
    static Settings s;
    return s;
}

bool executableFile(const std::string& path) {
    // The test for a regular file matters because folders usually pass the X_OK check as well.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The folder removed, whatever it holds, when the conversion ends.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp writes the final name over the six X's, so the string must be modifiable and is
        // stored only after the call. When it fails the constructor raises, and the destructor
        // does not run.
        std::string pattern = userOutputFolder("pdftohtml") + "/conversion-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            rt::raise(rt::err::PathFileAccess, "No se pudo crear una carpeta para la conversión del PDF");
        path_ = pattern;
    }
    ~ScratchFolder() {
        // The error_code form keeps remove_all from throwing file system errors, which in a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const noexcept { return path_; }

private:
    std::string path_;
};

// Starts argv[0] in a process group of its own, its standard streams on /dev/null.
pid_t start(const std::vector<std::string>& args, std::string& failure) {
    // The pointers lead into the strings of `args`, which must stay unchanged until posix_spawn
    // returns. The closing null marks the end of the list.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    // Group 0 makes the child's own pid its group id. waitFor relies on this: kill(-pid) then
    // reaches the program and whatever it started in that group, but not this process.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] has to be a usable path, as findPdfToHtml
    // returns it. Errors come back as the return value and not in errno.
    const int rc = ::posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        failure = std::strerror(rc);
        return 0;
    }
    return pid;
}

// Waits for the process until the deadline; stops its whole group when the deadline passes.
// True when it ended by itself, with its status in `status`.
bool waitFor(pid_t pid, std::chrono::milliseconds limit, int& status) {
    // The steady clock keeps the deadline right when the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto pause = std::chrono::milliseconds(2);
    while (true) {
        // WNOHANG returns 0 while the child still runs, which lets the loop look at the deadline
        // between polls.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return true;
        if (done < 0 && errno != EINTR) return true;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(pause);
        // The pause grows 2, 4, 8, 16, 32, 64 ms and stays at 64: short conversions are noticed
        // soon, long ones cost few polls, and the deadline is overrun by about one pause.
        if (pause < std::chrono::milliseconds(50)) pause *= 2;
    }
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    // The killed child must still be waited for, or it would remain as a zombie; a signal that
    // interrupts the wait only repeats it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

std::string seconds(std::chrono::milliseconds limit) {
    const auto count = limit.count();
    // 120000 ms reads "120 segundos", while 1500 ms reads "1500 milisegundos".
    if (count % 1000 == 0) return std::to_string(count / 1000) + " segundos";
    return std::to_string(count) + " milisegundos";
}

}  // namespace

void setPdfToHtmlProgram(std::string program) {
    std::lock_guard guard(settings().lock);
    // An empty name brings back the default.
    settings().program = program.empty() ? std::string("pdftohtml") : std::move(program);
}

void setPdfToHtmlTimeLimit(std::chrono::milliseconds limit) {
    std::lock_guard guard(settings().lock);
    settings().limit = limit;
}

std::string findPdfToHtml(std::string* searched) {
    std::string program;
    {
        std::lock_guard guard(settings().lock);
        program = settings().program;
    }
    // A name with a slash is taken as a path and PATH is not searched, as a shell does it;
    // `searched` then names only its folder.
    if (program.find('/') != std::string::npos) {
        if (searched) *searched = fs::path(program).parent_path().string();
        return executableFile(program) ? program : std::string();
    }
    const char* path = std::getenv("PATH");
    const std::string_view dirs = path ? path : "";
    if (searched) *searched = std::string(dirs);
    std::size_t from = 0;
    while (from <= dirs.size()) {
        // For the last folder find gives npos, which min turns into the length. With
        // "/usr/bin:/bin" `from` goes 0, 9, 14, and 14 is past the length of 13, which ends the
        // loop.
        const std::size_t colon = std::min(dirs.find(':', from), dirs.size());
        const std::string_view dir = dirs.substr(from, colon - from);
        // An empty entry of PATH, by convention the current folder, is skipped.
        if (!dir.empty()) {
            std::string candidate = std::string(dir) + "/" + program;
            if (executableFile(candidate)) return candidate;
        }
        from = colon + 1;
    }
    return {};
}

PdfToHtmlResult runPdfToHtml(const std::string& pdfPath) {
    PdfToHtmlResult result;
    std::string searched;
    const std::string program = findPdfToHtml(&searched);
    if (program.empty()) {
        result.outcome = PdfToHtmlResult::ProgramMissing;
        result.detail = searched;
        return result;
    }
    std::chrono::milliseconds limit;
    {
        std::lock_guard guard(settings().lock);
        limit = settings().limit;
    }
    result.outcome = PdfToHtmlResult::NotStarted;  // until the program has ended
    try {
        // These checks give the user a precise message before a process is started; the outcome
        // stays NotStarted and the catch below fills in the detail.
        struct stat st {};
        if (::stat(pdfPath.c_str(), &st) != 0)
            rt::raise(rt::kUserFileNotFound, "No se encontró el archivo " + rt::shownPath(pdfPath));
        if (!S_ISREG(st.st_mode))
            rt::raise(rt::err::PathFileAccess, "El archivo " + rt::shownPath(pdfPath) + " no es un archivo normal");
        if (st.st_size == 0) rt::raise(rt::err::PathFileAccess, "El archivo " + rt::shownPath(pdfPath) + " está vacío");
        if (static_cast<std::uintmax_t>(st.st_size) > kPdfMaxBytes)
            rt::raise(rt::err::PathFileAccess, "El archivo " + rt::shownPath(pdfPath) +
                                                   " es demasiado grande (más de " +
                                                   std::to_string(kPdfMaxBytes / rt::kMegabyte) + " MB)");

        // Declared inside the try block, so the folder is removed on each way out, early returns
        // and raised errors included.
        const ScratchFolder scratch;
        // The program gets the name without an extension and adds ".xml" itself in -xml mode.
        const std::string base = scratch.path() + "/Output";
        std::string failure;
        // "--" keeps a path that begins with "-" from being read as an option.
        const pid_t pid = start({program, "-c", "-xml", "-i", "-q", "--", pdfPath, base}, failure);
        if (pid == 0) {
            result.detail = "No se pudo iniciar el programa de conversión " + program + ": " + failure;
            return result;
        }
        int status = 0;
        if (!waitFor(pid, limit, status)) {
            result.outcome = PdfToHtmlResult::TimedOut;
            result.detail = "La conversión del PDF no terminó en " + seconds(limit) + " y se detuvo.";
            return result;
        }
        // WEXITSTATUS has a meaning only after a normal exit, so the tests before it must come
        // first.
        if (WIFSIGNALED(status) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            result.outcome = PdfToHtmlResult::Failed;
            result.detail = WIFEXITED(status)
                                ? "El programa de conversión terminó con el código " +
                                      std::to_string(WEXITSTATUS(status)) + ": el archivo no parece un PDF legible."
                                : std::string("El programa de conversión terminó de forma anormal.");
            return result;
        }
        const std::string output = base + ".xml";
        // Set before the file is looked for, so an error while reading it is reported as NoOutput
        // too; Converted follows only once the XML is in memory.
        result.outcome = PdfToHtmlResult::NoOutput;
        if (!fs::exists(output)) {
            result.detail = "El programa de conversión no produjo ningún resultado.";
            return result;
        }
        result.xml = rt::readUserFile(output, kPdfXmlMaxBytes, "convertido del PDF");
        result.outcome = PdfToHtmlResult::Converted;
    } catch (const rt::Error& e) {
        result.detail = e.description();
    }
    return result;
}

}  // namespace engine
