// A conflict with another user's transaction that a handler inside a user action catches and
// would show (as the window's totals or the delivery lines do with any failure) is not shown: the
// action runs once more and saves, or tells the user once, in Spanish, that nothing was saved.
// Wherever such a conflict surfaces, the user reads Spanish, never the server's own text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/engine/DataLayer.h"
#include "platform/engine/PgConnection.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"
#include "support/ServerDatabase.h"

namespace {

constexpr const char* kNothingSaved = "Otro usuario cambió estos mismos datos al mismo tiempo y no se guardó nada";
const std::string kReadPaid = "SELECT Paid FROM docConflictBalance WHERE ID = 1";
const std::string kWritePaid = "UPDATE docConflictBalance SET Paid = Paid + ? WHERE ID = 1";

struct ConflictToldCase {
    const char* name;
    int othersOnRuns;   // the other user's payment lands inside the action's first n runs
    bool handlerTells;  // the handler tells a failure (else it shows the text as a notice)
    bool saved;
    double paid;
};

void PrintTo(const ConflictToldCase& c, std::ostream* os) { *os << c.name; }

// Two users on a new server database holding one balance row, the messages shown recorded.
struct TwoUsersOnABalance {
    TwoUsersOnABalance() {
        db->ExecuteNonQuery("CREATE TABLE docConflictBalance (ID INTEGER PRIMARY KEY, Paid DOUBLE)");
        db->ExecuteNonQuery("INSERT INTO docConflictBalance (ID, Paid) VALUES (1, 0)");
    }
    serverdb::ServerDatabase server;
    std::shared_ptr<engine::DataLayer> db = server.open();
    std::shared_ptr<engine::DataLayer> other = server.open();
    ui::MessageRecorder recorder;
    ui::ScopedMessageService scoped{recorder};
    const long toldBefore = ui::failuresTold();
};

class ConflictToldOnServer : public ::testing::TestWithParam<ConflictToldCase> {};

TEST_P(ConflictToldOnServer, TheHandlerShowsNothingAndTheActionAnswers) {
    SERVERDB_REQUIRE_SERVER();
    const ConflictToldCase& c = GetParam();
    TwoUsersOnABalance users;
    const auto& db = users.db;
    const auto& other = users.other;
    const ui::MessageRecorder& recorder = users.recorder;

    int runs = 0;
    std::string caught;
    auto action = [&] {
        db->userAction([&] {
            ++runs;
            db->ExecuteScalar(kReadPaid);  // the action's view of the data starts here
            if (runs <= c.othersOnRuns) other->ExecuteNonQuery(kWritePaid, {rt::Variant(10)});
            try {
                db->ExecuteNonQuery(kWritePaid, {rt::Variant(25)});
            } catch (const std::exception& e) {
                caught = rt::describe(e);
                if (c.handlerTells)
                    ui::tellFailure(caught, "UpdateTotal");
                else
                    ui::showInfo(caught, "RefreshDeliveryItems");
            }
        });
    };
    std::string told;
    try {
        action();
    } catch (const rt::Error& e) {
        told = e.description();
    }
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(recorder.count(), 0u) << recorder.last().title << ": " << recorder.last().text;
    EXPECT_EQ(ui::failuresTold(), users.toldBefore);
    EXPECT_NE(caught.find(kNothingSaved), std::string::npos) << caught;
    if (c.saved) {
        EXPECT_EQ(told, "");
    } else {
        EXPECT_NE(told.find(kNothingSaved), std::string::npos) << told;
    }
    EXPECT_DOUBLE_EQ(db->ExecuteScalar(kReadPaid).toDouble(), c.paid);
}

INSTANTIATE_TEST_SUITE_P(Handlers, ConflictToldOnServer,
                         ::testing::Values(ConflictToldCase{"FailureToldThenSaved", 1, true, true, 35},
                                           ConflictToldCase{"NoticeShownThenSaved", 1, false, true, 35},
                                           ConflictToldCase{"FailureToldTwiceNothingSaved", 2, true, false, 20}),
                         [](const ::testing::TestParamInfo<ConflictToldCase>& info) {
                             return std::string(info.param.name);
                         });

// Outside a user action (a transaction of the server's own text) the conflict is the handler's to
// tell, in Spanish.
TEST(ConflictToldOnServerOutsideAnAction, TheHandlerTellsItInSpanish) {
    SERVERDB_REQUIRE_SERVER();
    TwoUsersOnABalance users;
    const auto& db = users.db;
    const auto& other = users.other;
    const ui::MessageRecorder& recorder = users.recorder;
    db->server()->execNative("BEGIN ISOLATION LEVEL REPEATABLE READ");
    db->ExecuteScalar(kReadPaid);
    other->ExecuteNonQuery(kWritePaid, {rt::Variant(10)});
    try {
        db->ExecuteNonQuery(kWritePaid, {rt::Variant(25)});
        ADD_FAILURE() << "the other user's payment was not met";
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "UpdateTotal");
    }
    db->server()->execNative("ROLLBACK");
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_NE(recorder.last().text.find(kNothingSaved), std::string::npos) << recorder.last().text;
    EXPECT_EQ(ui::failuresTold(), users.toldBefore + 1);
    EXPECT_DOUBLE_EQ(db->ExecuteScalar(kReadPaid).toDouble(), 10);
}

}  // namespace
