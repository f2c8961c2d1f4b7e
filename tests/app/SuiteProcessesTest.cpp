// Several `suite` processes at once on one database: first launches racing to make the per-user
// database, creations killed part way, and authorization toggles that must all count.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>

#include "SuiteProcess.h"

using namespace suitetest;

namespace {

bool hasTemporaryFiles(const fs::path& folder) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".new-") != std::string::npos) return true;
    return false;
}

}  // namespace

// A double click on the launcher: several windows start on an empty home at once.
TEST(SuiteProcesses, FirstLaunchesTogetherLeaveOneCompleteDatabase) {
    constexpr int kRounds = 10;
    constexpr int kProcesses = 4;
    for (int round = 0; round < kRounds; ++round) {
        ScratchFolder home("first-launch");
        const std::vector<std::string> env{"XDG_DATA_HOME=" + (home.path / "data").string(),
                                           "XDG_STATE_HOME=" + (home.path / "state").string(),
                                           "QT_QPA_PLATFORM=offscreen"};
        std::vector<std::unique_ptr<SuiteProcess>> running;
        for (int p = 0; p < kProcesses; ++p) {
            const std::string shot = (home.path / ("shot" + std::to_string(p) + ".png")).string();
            running.push_back(std::make_unique<SuiteProcess>(std::vector<std::string>{"--screenshot", shot},
                                                             home.path / ("p" + std::to_string(p)), env));
        }
        for (int p = 0; p < kProcesses; ++p) {
            const Finished f = running[static_cast<std::size_t>(p)]->wait();
            // Every window worked on the database: it drew the demo company's list.
            EXPECT_EQ(f.exitCode, 0) << "round " << round << ", process " << p << ": " << f.err;
            EXPECT_TRUE(fs::exists(home.path / ("shot" + std::to_string(p) + ".png")));
        }
        // One database (with the side files SQLite may keep), and nothing half-made beside it.
        const fs::path folder = home.path / "data" / "documents";
        std::vector<std::string> others;
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            // The demo company's CFDi folders ("suite-CFDi") go with its database.
            if (name != "suite.db" && name != "suite.db-wal" && name != "suite.db-shm" && name != "suite-CFDi")
                others.push_back(name);
        }
        EXPECT_TRUE(fs::is_regular_file(folder / "suite.db")) << "round " << round;
        EXPECT_EQ(others, std::vector<std::string>{}) << "round " << round;
        EXPECT_EQ(sqlValue(folder / "suite.db", "SELECT Count(*) FROM engUser WHERE UserID = 1", home.path / "check"),
                  "1");
    }
}

// A creation killed at points spread over its own steps (each statement on the new file, then
// each stage: completion, checkpoint, publication, the demo's files) leaves either no file or a
// complete one, never one that later commands cannot open or create again. The kill points come
// from the creation's count of its steps, not from time, so a slow machine kills at the same
// points as a fast one.
TEST(SuiteProcesses, KilledCreationNeverLeavesAHalfMadeDatabase) {
    ScratchFolder work("killed");
    constexpr const char* kKillAt = "DOCUMENTS_TEST_KILL_CREATION_AT=";
    // A creation that runs to its end tells how many steps it took.
    const Finished whole = runSuite({"--new-database", (work.path / "whole.db").string(), "--demo"},
                                    work.path / "whole", {std::string(kKillAt) + "2000000000"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const std::size_t told = whole.err.find("creation steps: ");
    ASSERT_NE(told, std::string::npos) << whole.err;
    const long steps = std::stol(whole.err.substr(told + 16));
    // The six stages after the statements, and hundreds of statements before them.
    ASSERT_GT(steps, 300) << whole.err;

    // Thirty points spread over the statements, and every step of the stages at the end.
    std::vector<long> points;
    constexpr int kSpread = 30;
    for (int i = 0; i < kSpread; ++i) points.push_back(1 + (steps - 7) * i / kSpread);
    for (long step = steps - 7; step <= steps; ++step) points.push_back(step);
    int published = 0;
    for (std::size_t round = 0; round < points.size(); ++round) {
        const long at = points[round];
        SCOPED_TRACE("killed at step " + std::to_string(at) + " of " + std::to_string(steps));
        const fs::path db = work.path / ("k" + std::to_string(round) + ".db");
        const Finished killed = runSuite({"--new-database", db.string(), "--demo"}, work.path / "new",
                                         {std::string(kKillAt) + std::to_string(at)});
        ASSERT_TRUE(killed.killed) << "the creation ended on its own: " << killed.err;
        if (fs::exists(db)) {
            ++published;
            EXPECT_EQ(sqlValue(db, "SELECT Count(*) FROM engUser WHERE UserID = 1", work.path / "check"), "1");
        } else {
            const Finished s = runSuite({"--database", db.string(), "sql", "SELECT 1"}, work.path / "check");
            EXPECT_EQ(s.exitCode, 1);
            EXPECT_NE(s.err.find("No existe la base de datos"), std::string::npos) << s.err;
        }
    }
    // The kill points after publication leave the file in place: the demo's files come after it.
    EXPECT_GE(published, 3);
    // The leftovers of the killed creations go with the next creation in the folder.
    const fs::path other = work.path / "other.db";
    const Finished made = runSuite({"--new-database", other.string()}, work.path / "other");
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_FALSE(hasTemporaryFiles(work.path));
}

// Processes toggling the first authorization of the same two documents: every toggle counts.
TEST(SuiteProcesses, AuthorizationTogglesOfSeveralProcessesAddUp) {
    constexpr int kProcesses = 3;
    constexpr int kToggles = 5;  // each; 15 in all, so every document ends the other way round
    ScratchFolder work("toggles");
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    const std::string ids =
        sqlValue(db,
                 "SELECT DocumentID FROM docDocument WHERE ModuleID = 21 AND DeletedOn Is Null AND Authorized2 = 0 "
                 "ORDER BY DocumentID LIMIT 2",
                 work.path / "ids");
    std::string list;
    for (char c : ids) list += c == '\n' ? ',' : c;
    ASSERT_EQ(std::count(list.begin(), list.end(), ','), 1) << list;
    // One document starts authorized, the other not.
    ASSERT_EQ(runSuite({"--database", db.string(), "sql",
                        "UPDATE docDocument SET Authorized = -1 WHERE DocumentID = " + list.substr(list.find(',') + 1)},
                       work.path / "start")
                  .exitCode,
              0);
    // Every write of the flag is logged with the value it replaced: a toggle decided on a stale
    // read writes the value the flag already had.
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw,
                               "CREATE TABLE tstToggle (DocumentID INTEGER, Before INTEGER, After INTEGER);"
                               "CREATE TRIGGER tstToggleLog AFTER UPDATE OF Authorized ON docDocument BEGIN "
                               "INSERT INTO tstToggle VALUES (new.DocumentID, old.Authorized, new.Authorized); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(raw);
    }
    const std::string before =
        sqlValue(db, "SELECT Authorized FROM docDocument WHERE DocumentID IN (" + list + ") ORDER BY DocumentID",
                 work.path / "before");

    std::vector<std::thread> drivers;
    std::array<int, kProcesses> failures{};
    for (int p = 0; p < kProcesses; ++p) {
        drivers.emplace_back([&, p] {
            for (int t = 0; t < kToggles; ++t) {
                std::vector<std::string> args{"--database", db.string(), "exec", "--module",
                                              "21",         "--ids",     list,   "--answer"};
                for (int a = 0; a < 12; ++a) args.push_back("yes");
                args.push_back("EditAuthorized1");
                const Finished f = runSuite(args, work.path / ("p" + std::to_string(p)));
                // How many questions a run asks depends on what the other processes changed in
                // between, so answers may be left over: exec then says so with exit code 3.
                if ((f.exitCode != 0 && f.exitCode != 3) ||
                    f.out.find("2 documentos actualizados") == std::string::npos) {
                    ++failures[static_cast<std::size_t>(p)];
                    ADD_FAILURE() << "process " << p << ": " << f.out << f.err;
                }
            }
        });
    }
    for (std::thread& d : drivers) d.join();
    for (int n : failures) EXPECT_EQ(n, 0);

    const std::string after =
        sqlValue(db, "SELECT Authorized FROM docDocument WHERE DocumentID IN (" + list + ") ORDER BY DocumentID",
                 work.path / "after");
    // An odd number of toggles turns each flag over: -1 becomes 0 and 0 becomes -1.
    std::string flipped;
    std::istringstream lines(before);
    for (std::string line; std::getline(lines, line);) flipped += (line == "0" ? "-1" : "0") + std::string("\n");
    flipped.pop_back();
    EXPECT_EQ(after, flipped) << "before: " << before;
    EXPECT_EQ(sqlValue(db, "SELECT Count(*) FROM tstToggle", work.path / "log"),
              std::to_string(2 * kProcesses * kToggles));
    EXPECT_EQ(sqlValue(db, "SELECT Count(*) FROM tstToggle WHERE Before = After", work.path / "log"), "0");
}
