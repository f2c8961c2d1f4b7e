// Two scripted users spending the same money at once on a database file (see PaymentRace.h).
#include <gtest/gtest.h>

#include "PaymentRace.h"

using namespace suitetest;

namespace {

PaymentRaceDatabase demoCopy(const ScratchFolder& work) {
    const fs::path db = work.path / "demo.db";
    fs::copy_file(demoDatabase(), db);
    return {db.string(), {"QT_QPA_PLATFORM=offscreen"}, work.path};
}

}  // namespace

TEST(SuitePaymentRace, ACreditNoteSpentByAnotherProcessIsRefusedToTheHeldOne) {
    ScratchFolder work("payment-race-note");
    demoCopy(work).creditNoteRace();
}

TEST(SuitePaymentRace, AnAdvanceSpentByAnotherProcessIsRefusedToTheHeldOne) {
    ScratchFolder work("payment-race-advance");
    demoCopy(work).advanceRace();
}
