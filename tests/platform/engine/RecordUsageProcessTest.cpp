// The record-in-use mark taken by several processes at the same instant, each as another user:
// exactly one gets the record, the others are told who holds it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FormServices.h"
#include "support/ProcessesAtOnce.h"

namespace {

namespace fs = std::filesystem;

TEST(RecordUsageProcesses, UsersOpeningOneRecordAtOnceNeverBothGetIt) {
    const fs::path file = fs::temp_directory_path() / ("record-usage-" + std::to_string(::getpid()) + ".db");
    fs::remove(file);
    {
        auto db = engine::DataLayer::open(file.string());
        db->ExecuteNonQuery("CREATE TABLE engUser (UserID INTEGER PRIMARY KEY, UserName TEXT)");
        db->ExecuteNonQuery("CREATE TABLE docDocument (DocumentID INTEGER PRIMARY KEY, UserID INTEGER)");
        db->ExecuteNonQuery("INSERT INTO engUser VALUES (11, 'Ana'), (12, 'Beto'), (13, 'Caro'), (14, 'Dani')");
        db->ExecuteNonQuery("INSERT INTO docDocument VALUES (6, Null)");
    }
    constexpr int kUsers = 4;
    constexpr int kRounds = 15;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        engine::DataLayer::open(file.string())->ExecuteNonQuery("UPDATE docDocument SET UserID = Null");
        const std::vector<int> codes = testsupport::exitCodesOfProcessesAtOnce(
            kUsers,
            [&](int u) -> std::function<int()> {
                auto db = engine::DataLayer::open(file.string());
                engine::Session s;
                s.UserID = 11 + u;
                auto eng = engine::Engine::create(db, s);
                return
                    [db, eng] { return engine::markRecordUsage(*eng, "docDocument", "DocumentID", 6).inUse ? 1 : 0; };
            },
            3);
        int holders = 0;
        for (int code : codes) {
            ASSERT_NE(code, -1);
            ASSERT_NE(code, 3);
            if (code == 0) ++holders;
        }
        EXPECT_EQ(holders, 1);
    }
    fs::remove(file);
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
}

}  // namespace
