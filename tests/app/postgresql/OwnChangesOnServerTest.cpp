// On a server, a window's own writes outside a save (a payment recorded from its ribbon, a command
// recomputing the document) are taken as read, so that its next save goes through; a write of
// another connection at any point between the window's reading and the end of its command is
// never taken as read, so that the save is refused instead of undoing it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FormServices.h"
#include "runtime/Error.h"
#include "support/RecordWindow.h"
#include "support/ServerDatabase.h"

namespace {

// What happens between the window's reading of the record and its save, in order: 'o' a write of
// the window's own connection inside its command, 'x' a write of another connection inside it,
// 'b' another connection's write before the command starts, 'l' a line added by the command (its
// document's version moved by the line's trigger).
struct ServerOwnChangesCase {
    const char* name;
    const char* steps;
    bool saveGoesThrough;
};

void PrintTo(const ServerOwnChangesCase& c, std::ostream* os) { *os << c.name; }

class OwnChangesOnServer : public ::testing::TestWithParam<ServerOwnChangesCase> {};

TEST_P(OwnChangesOnServer, OnlyTheWindowsOwnWritesAreTakenAsRead) {
    SERVERDB_REQUIRE_SERVER();
    const ServerOwnChangesCase& c = GetParam();
    serverdb::ServerDatabase server;
    auto db = server.open();
    auto other = server.open();
    db->ExecuteNonQuery("INSERT INTO engUser (UserID, UserName) VALUES (11, 'Ana')");
    db->ExecuteNonQuery("INSERT INTO docDocument (DocumentID, Title) VALUES (6, 'Obra')");
    testsupport::OpenRecordWindow opened(db, 11, 6);
    engine::FormServices& services = opened.services();
    const rt::Variant& w = opened.window;

    int writes = 0;
    auto write = [&](engine::DataLayer& by) {
        // Each write in a user action of its own, as a command's or another user's save is.
        by.userAction([&] {
            by.ExecuteNonQuery("UPDATE docDocument SET Title = ? WHERE DocumentID = 6",
                               {rt::Variant("Obra " + std::to_string(++writes))});
        });
    };
    bool inCommand = false;
    for (const char* step = c.steps; *step; ++step) {
        if (*step != 'b' && !inCommand) {
            services.BeginOwnChanges(w);
            inCommand = true;
        }
        if (*step == 'o') write(*db);
        if (*step == 'x' || *step == 'b') write(*other);
        if (*step == 'l')
            db->userAction(
                [&] { db->ExecuteNonQuery("INSERT INTO docDocumentItem (DocumentID, Quantity) VALUES (6, 1)"); });
    }
    if (inCommand) services.EndOwnChanges(w);

    engine::Transaction tx(*db);
    if (c.saveGoesThrough) {
        EXPECT_NO_THROW(services.checkRecordVersion("docDocument", "DocumentID", 6));
    } else {
        try {
            services.checkRecordVersion("docDocument", "DocumentID", 6);
            ADD_FAILURE() << "the save would undo the other connection's write";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), engine::RecordChanged);
        }
    }
    tx.rollback();
}

INSTANTIATE_TEST_SUITE_P(Steps, OwnChangesOnServer,
                         ::testing::Values(ServerOwnChangesCase{"NothingWritten", "", true},
                                           ServerOwnChangesCase{"OwnWrite", "o", true},
                                           ServerOwnChangesCase{"OwnWritesAndALine", "olo", true},
                                           ServerOwnChangesCase{"OtherBeforeTheCommand", "bo", false},
                                           ServerOwnChangesCase{"OtherBeforeOwnWrite", "xo", false},
                                           ServerOwnChangesCase{"OtherAfterOwnWrite", "ox", false},
                                           ServerOwnChangesCase{"OtherBetweenOwnWrites", "oxo", false}),
                         [](const ::testing::TestParamInfo<ServerOwnChangesCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
