// The scripted user's start-up: one "suite exec" process for one command on the demo database,
// a host list command over a selection and a document window opened off screen with a ribbon
// command. Each iteration is a whole process, from start to exit.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; it hands the benchmark's own environment to the
// child.
extern char** environ;

namespace {

// Runs the suite to its end and returns its exit code, or -1 if it could not be started or was
// ended by a signal.
int runSuite(std::vector<std::string> args) {
    args.insert(args.begin(), SUITE_PATH);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change from here until the
    // spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output is discarded, so the speed of a terminal does not enter the timing.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, SUITE_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    // Waits for the exit, which puts the whole life of the process into the iteration.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path scratch() {
    return std::filesystem::temp_directory_path() / ("bench_suite_exec_" + std::to_string(getpid()));
}

const std::string& demoDatabase() {
    static const std::string path = [] {
        const auto dir = scratch();
        std::filesystem::create_directories(dir);
        std::atexit([] {
            // The error code overload keeps a failed removal from throwing during exit.
            std::error_code ec;
            std::filesystem::remove_all(scratch(), ec);
        });
        const std::string file = (dir / "demo.db").string();
        runSuite({"--new-database", file, "--demo"});
        return file;
    }();
    return path;
}

void run(benchmark::State& state, const std::vector<std::string>& words) {
    // The demo database is made here on first use, before the timed loop.
    std::vector<std::string> args{"--database", demoDatabase(), "exec", "--module", "21"};
    args.insert(args.end(), words.begin(), words.end());
    for (auto _ : state)
        if (runSuite(args) != 0) state.SkipWithError("suite exec failed");
}

void BM_ExecListCommand(benchmark::State& state) { run(state, {"--ids", "6,7", "EditAuthorized1"}); }
// All iterations open and save the same document in the same database.
void BM_ExecOpenWindowAndSave(benchmark::State& state) { run(state, {"--open", "6", "Save"}); }

}  // namespace

BENCHMARK(BM_ExecListCommand)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ExecOpenWindowAndSave)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
