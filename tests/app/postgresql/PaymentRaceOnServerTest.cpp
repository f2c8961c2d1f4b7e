// Two scripted users spending the same money at once on a server's database with the demo
// company (see PaymentRace.h): the server's serializable transactions meet the same refusal.
#include <gtest/gtest.h>

#include "../PaymentRace.h"
#include "ServerRoles.h"
#include "app/UserCommand.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Session.h"
#include "support/ServerDatabase.h"

using namespace suitetest;

namespace {

class PaymentRaceOnServer : public ::testing::Test {
protected:
    void SetUp() override {
        SERVERDB_REQUIRE_SERVER();
        db = std::make_unique<serverdb::ServerDatabase>(serverdb::WithDemo);
        const std::string owner = engine::connectionLogin(*engine::DataLayer::openServer(serverdb::serverAddress()));
        suite::mapCreatorLogin(*db->open());
        race = {serverroles::addressAs(owner, db->name),
                {"QT_QPA_PLATFORM=offscreen", "XDG_STATE_HOME=" + (work.path / "state").string()},
                work.path};
    }
    ScratchFolder work{"payment-race-server"};
    std::unique_ptr<serverdb::ServerDatabase> db;
    PaymentRaceDatabase race;
};

}  // namespace

TEST_F(PaymentRaceOnServer, ACreditNoteSpentByAnotherProcessIsRefusedToTheHeldOne) { race.creditNoteRace(); }

TEST_F(PaymentRaceOnServer, AnAdvanceSpentByAnotherProcessIsRefusedToTheHeldOne) { race.advanceRace(); }
