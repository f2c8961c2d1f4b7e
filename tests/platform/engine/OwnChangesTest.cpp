// A window's own writes outside a save (its load, its non-saving commands) are taken as read, so
// that its next save is not refused for them; a commit by another connection at any moment of
// that bookkeeping is never taken as read, so that the save is refused instead of undoing it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FormServices.h"
#include "runtime/Error.h"
#include "support/RecordWindow.h"

namespace {

namespace fs = std::filesystem;

// Another process's save, made to land just before a chosen statement of this connection starts.
struct ForeignCommit {
    std::string before;  // text of the statement it precedes; empty: it never lands
    std::string file;
    bool landed = false;

    static int onStatement(unsigned type, void* self, void* stmt, void*) {
        auto& me = *static_cast<ForeignCommit*>(self);
        if (type != SQLITE_TRACE_STMT || me.landed || me.before.empty()) return 0;
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
        if (!sql || std::string(sql).find(me.before) == std::string::npos) return 0;
        me.landed = true;
        engine::DataLayer::open(me.file)->ExecuteNonQuery("UPDATE docDocument SET Quantity = 555 WHERE DocumentID = 6");
        return 0;
    }
};

struct OwnChangesCase {
    const char* name;
    bool duringEnd;      // the other save lands while the scope ends (else while it begins)
    const char* before;  // ... just before this statement
};

void PrintTo(const OwnChangesCase& c, std::ostream* os) { *os << c.name; }

class OwnChanges : public ::testing::TestWithParam<OwnChangesCase> {};

TEST_P(OwnChanges, AnotherProcessSaveIsNeverTakenAsTheWindowsOwn) {
    const OwnChangesCase& c = GetParam();
    const fs::path file = fs::temp_directory_path() / ("own-changes-" + std::to_string(::getpid()) + ".db");
    fs::remove(file);
    auto db = engine::DataLayer::open(file.string());
    db->ExecuteNonQuery("CREATE TABLE engUser (UserID INTEGER PRIMARY KEY, UserName TEXT)");
    db->ExecuteNonQuery(
        "CREATE TABLE docDocument (DocumentID INTEGER PRIMARY KEY, UserID INTEGER, Title TEXT, Quantity REAL, "
        "RowVersion INTEGER NOT NULL DEFAULT 0)");
    db->ExecuteNonQuery(
        "CREATE TRIGGER docDocument_RowVersion AFTER UPDATE ON docDocument "
        "WHEN NEW.RowVersion IS OLD.RowVersion AND NEW.UserID IS OLD.UserID BEGIN "
        "UPDATE docDocument SET RowVersion = OLD.RowVersion + 1 WHERE DocumentID = NEW.DocumentID; END");
    db->ExecuteNonQuery("INSERT INTO engUser VALUES (11, 'Ana')");
    db->ExecuteNonQuery("INSERT INTO docDocument (DocumentID, Title, Quantity) VALUES (6, 'Obra', 20)");
    testsupport::OpenRecordWindow opened(db, 11, 6);
    engine::FormServices& services = opened.services();
    const rt::Variant& w = opened.window;

    ForeignCommit foreign{c.before ? c.before : "", file.string()};
    if (!c.duringEnd) sqlite3_trace_v2(db->nativeHandle(), SQLITE_TRACE_STMT, &ForeignCommit::onStatement, &foreign);
    services.BeginOwnChanges(w);
    sqlite3_trace_v2(db->nativeHandle(), 0, nullptr, nullptr);
    // The window's own change (as a command recomputing the document would write).
    db->ExecuteNonQuery("UPDATE docDocument SET Title = 'Obra propia' WHERE DocumentID = 6");
    if (c.duringEnd) sqlite3_trace_v2(db->nativeHandle(), SQLITE_TRACE_STMT, &ForeignCommit::onStatement, &foreign);
    services.EndOwnChanges(w);
    sqlite3_trace_v2(db->nativeHandle(), 0, nullptr, nullptr);
    EXPECT_EQ(foreign.landed, c.before != nullptr);

    engine::Transaction tx(*db);
    if (c.before) {
        try {
            services.checkRecordVersion("docDocument", "DocumentID", 6);
            ADD_FAILURE() << "the save would undo the other process's quantity";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), engine::RecordChanged);
        }
    } else {
        EXPECT_NO_THROW(services.checkRecordVersion("docDocument", "DocumentID", 6));
    }
    tx.rollback();
    opened.engine.reset();
    db.reset();
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
}

INSTANTIATE_TEST_SUITE_P(Moments, OwnChanges,
                         ::testing::Values(OwnChangesCase{"NoOtherSave", false, nullptr},
                                           OwnChangesCase{"BeginBeforeVersionRead", false, "SELECT RowVersion"},
                                           OwnChangesCase{"BeginBeforeDataVersionRead", false, "data_version"},
                                           OwnChangesCase{"EndBeforeVersionRead", true, "SELECT RowVersion"},
                                           OwnChangesCase{"EndBeforeDataVersionRead", true, "data_version"}),
                         [](const ::testing::TestParamInfo<OwnChangesCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
