// A stamp is never doubled or lost: a process killed while storing leaves its voucher kept, which
// the next attempt completes with the stamp the provider already made; a provider that answers a
// repeat "previamente timbrado" without the stamp is asked for it; storing the same stamp again
// writes nothing twice, and a stamped row never takes another UUID.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ctime>

#include "StampableCompany.h"
#include "platform/engine/PgConnection.h"
#include "platform/stamping/IssuedCfdiStore.h"
#include "platform/stamping/StampedCfdi.h"
#include "runtime/Error.h"
#include "support/ScopedEnv.h"
#include "support/ServerDatabase.h"

namespace {

using namespace stampingtest;
using Reply = LoopbackStampingService::Reply;

std::string actionsOf(const std::vector<std::string>& requests) {
    std::string out;
    for (const std::string& r : requests) out += (out.empty() ? "" : ",") + StandInProvider::form(r)["action"];
    return out;
}

class StampUnderWay : public StampableCompany {};

// The provider stamps the voucher but its answer is cut short; asked for the stamp, it does not know
// the question; sent the same voucher, it answers "CFDI33307 CFDI previamente timbrado" without the
// stamp. Asked for it then, it gives it: the one stamp it made is stored.
TEST_F(StampUnderWay, ARepeatRefusedAsStampedBeforeIsAskedForItsStamp) {
    provider().bareRepeat = true;
    std::atomic<int> stamps{0}, asked{0};
    service.respondWith([&](const std::string& body) {
        const std::string action = StandInProvider::form(body)["action"];
        Reply reply = provider().answer(body);
        if (action == "stamp" && ++stamps == 1) return Reply{"result=stamped\nuuid=", 200, 0, true};
        if (action == "status" && ++asked == 1) return Reply{"result=error\nmessage=Acción desconocida\n"};
        return reply;
    });
    EXPECT_FALSE(timbrar("7"));
    EXPECT_EQ(cfdText("CFDStatusID", 7), "2");
    EXPECT_NE(cfdText("CFDStatusError", 7).find("No se sabe si el proveedor de timbrado timbró el CFDi"),
              std::string::npos)
        << cfdText("CFDStatusError", 7);

    EXPECT_TRUE(timbrar("7")) << cfdText("CFDStatusError", 7);
    EXPECT_EQ(actionsOf(service.requests()), "stamp,status,stamp,status");
    ASSERT_EQ(provider().stampedUuids().size(), 1u);
    EXPECT_EQ(cfdText("CFDStatusID", 7), "3");
    EXPECT_EQ(cfdText("CFDIFolioFiscal", 7), provider().stampedUuids()[0]);
    EXPECT_EQ(issuedFiles(), 1);
    EXPECT_EQ(registerRows(), 1);
}

// A provider that says it stamped the voucher before and will not give the stamp leaves the
// voucher kept, with the reason: nothing is stamped a second time.
TEST_F(StampUnderWay, APreviousStampNeverGivenLeavesTheVoucherKept) {
    service.respondWith([](const std::string& body) {
        return StandInProvider::form(body)["action"] == "status"
                   ? Reply{"result=notstamped\n"}
                   : Reply{"result=refused\nmessage=CFDI33307 CFDI previamente timbrado\n"};
    });
    EXPECT_FALSE(timbrar("7"));
    EXPECT_EQ(actionsOf(service.requests()), "stamp,status");
    EXPECT_EQ(cfdText("CFDStatusID", 7), "2");
    EXPECT_NE(cfdText("CFDSentXML", 7), "");
    EXPECT_NE(cfdText("CFDStatusError", 7).find("dice que este comprobante ya se timbró (CFDI33307"), std::string::npos)
        << cfdText("CFDStatusError", 7);
    // The next attempt sends the same voucher again, as it was sealed.
    const std::string sent = cfdText("CFDSentXML", 7);
    EXPECT_FALSE(timbrar("7"));
    EXPECT_EQ(actionsOf(service.requests()), "stamp,status,status,stamp,status");
    EXPECT_EQ(StandInProvider::form(service.requests()[3])["xml"], sent);
}

// A document cancelled while the outcome of its voucher was unknown: the provider is asked for the
// stamp. One it made is stored and cancelled at the SAT; with none, the document is left unstamped
// and nothing is sent to be stamped.
TEST_F(StampUnderWay, ACancelledDocumentSentBeforeHasItsStampAskedForAndCancelled) {
    const struct {
        const char* name;
        bool stampMade;
        const char* actions;
        const char* row;  // CFDStatusID|CFDCancelledStatusID|a UUID stored|voucher kept
    } cases[] = {
        // Last the stamp made: a stamp and its cancellation are not undone.
        {"no stamp", false, "stamp,status", "0|0|0|0"},
        {"stamp made", true, "stamp,status,cancel", "3|3|1|0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        provider().forget();
        db->ExecuteNonQuery(
            "UPDATE docDocumentCFD SET CFDStatusID=0, CFDCancelledStatusID=0, CFDIFolioFiscal=Null, CFDSentXML=Null "
            "WHERE DocumentID=7");
        db->ExecuteNonQuery("UPDATE docDocument SET CancelledOn=Null WHERE DocumentID=7");
        const std::size_t before = service.requests().size();
        std::atomic<int> stamps{0};
        service.respondWith([&, made = c.stampMade](const std::string& body) {
            if (StandInProvider::form(body)["action"] == "stamp" && ++stamps == 1) {
                if (made) provider().answer(body);
                return Reply{"result=stamped\nuuid=", 200, 0, true};  // cut short
            }
            return provider().answer(body);
        });
        EXPECT_FALSE(timbrar("7"));
        ASSERT_EQ(cfdText("CFDStatusID", 7), "2");
        db->ExecuteNonQuery("UPDATE docDocument SET CancelledOn='2026-12-15 09:00:00' WHERE DocumentID=7");
        EXPECT_TRUE(timbrar("7")) << cfdText("CFDStatusError", 7) << cfdText("CFDCancelStatusError", 7);
        const std::vector<std::string> all = service.requests();
        EXPECT_EQ(actionsOf({all.begin() + static_cast<std::ptrdiff_t>(before), all.end()}), c.actions);
        const std::string row = cfdText("CFDStatusID", 7) + "|" + cfdText("CFDCancelledStatusID", 7) + "|" +
                                (cfdText("CFDIFolioFiscal", 7).empty() ? "0" : "1") + "|" +
                                (cfdText("CFDSentXML", 7).empty() ? "0" : "1");
        EXPECT_EQ(row, c.row);
        if (c.stampMade) {
            EXPECT_EQ(cfdText("CFDIFolioFiscal", 7), provider().stampedUuids().at(0));
        }
    }
}

TEST_F(StampUnderWay, TheSameStampStoredAgainWritesNothingTwiceAndAnotherIsRefused) {
    ASSERT_TRUE(timbrar("7")) << cfdText("CFDStatusError", 7);
    const std::string path = cfdText("CFDFileXML", 7);
    const std::string uuid = cfdText("CFDIFolioFiscal", 7);
    fiscora::IssuedCfdi c;
    c.id = 7;
    c.xml = readText(path);
    ASSERT_EQ(fiscora::readVoucherHeader(c.xml, c.voucher), "");
    ASSERT_EQ(fiscora::readStampedCfdi(c.xml, c.voucher.sello, uuid, c.stamp), "");
    EXPECT_EQ(fiscora::storeIssuedCfdi(*eng, c), path);
    EXPECT_EQ(issuedFiles(), 1);
    EXPECT_EQ(registerRows(), 1);

    c.stamp.uuid = "5E2A3B4C-1D2E-4F30-8A1B-2C3D4E5F6A7B";
    try {
        fiscora::storeIssuedCfdi(*eng, c);
        ADD_FAILURE() << "a second UUID was stored";
    } catch (const rt::Error& e) {
        EXPECT_NE(e.description().find("ya está timbrado con el folio fiscal " + uuid), std::string::npos)
            << e.description();
    }
    EXPECT_EQ(cfdText("CFDIFolioFiscal", 7), uuid);
    EXPECT_EQ(issuedFiles(), 1);
    EXPECT_EQ(registerRows(), 1);
}

// On a database file, a second process stamps invoice 7 and is killed while storing: after the
// file was written, before its transaction committed.
// A clock that runs `seconds` ahead of this machine's, for the stamping library of this process.
std::time_t clockAhead = 0;
void runClockAhead(std::time_t seconds) {
    clockAhead = seconds;
    fiscora::setProcessClock(seconds == 0 ? nullptr : +[] { return std::time(nullptr) + clockAhead; });
}

class StampOnFile : public StampableCompany {
protected:
    std::string databasePath() override { return (files.path / "empresa.db").string(); }

    // The exit status of the process (9 when it was ended where the register row is written). It
    // runs under the time zone `tz` when one is given, and with its clock `ahead` seconds ahead.
    int stampKilledWhileStoring(const char* tz = nullptr, std::time_t ahead = 0) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (tz != nullptr) {
                ::setenv("TZ", tz, 1);
                ::tzset();
            }
            if (ahead != 0) runClockAhead(ahead);
            try {
                engine::Session session;
                session.UserID = 1;
                session.OwnedBusinessEntityID = 1;
                auto other = engine::Engine::create(engine::DataLayer::open(databasePath()), session);
                fiscora::setIssuedRegisterWriter([](const std::string&) { ::_exit(9); });
                timbrarWith(other, "7");
            } catch (...) {
            }
            ::_exit(3);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(StampOnFile, AStoreKilledBeforeItsCommitIsCompletedByTheRetry) {
    ASSERT_EQ(stampKilledWhileStoring(), 9);
    ASSERT_EQ(provider().stampedUuids().size(), 1u);
    const std::string uuid = provider().stampedUuids()[0];
    EXPECT_EQ(issuedFiles(), 1);
    EXPECT_TRUE(fs::exists(issued + uuid + ".xml"));
    EXPECT_EQ(registerRows(), 0);
    EXPECT_EQ(cfdText("CFDStatusID", 7), "2");
    EXPECT_EQ(cfdText("CFDIFolioFiscal", 7), "");

    // While the killed process's mark holds, another attempt is refused and sends nothing.
    EXPECT_FALSE(timbrar("7"));
    EXPECT_NE(cfdText("CFDStatusError", 7).find("se está timbrando en este momento"), std::string::npos)
        << cfdText("CFDStatusError", 7);
    EXPECT_EQ(actionsOf(service.requests()), "stamp");

    // Once its time has passed, the retry asks for the stamp and completes the store.
    db->ExecuteNonQuery("UPDATE docDocumentCFD SET CFDSentUntil='2000-01-01 00:00:00' WHERE DocumentID=7");
    EXPECT_TRUE(timbrar("7")) << cfdText("CFDStatusError", 7);
    EXPECT_EQ(actionsOf(service.requests()), "stamp,status");
    EXPECT_EQ(provider().stampedUuids().size(), 1u);
    EXPECT_EQ(cfdText("CFDStatusID", 7), "3");
    EXPECT_EQ(cfdText("CFDIFolioFiscal", 7), uuid);
    EXPECT_EQ(cfdText("CFDStatusError", 7) + cfdText("CFDSentXML", 7), "");
    EXPECT_EQ(issuedFiles(), 1);
    EXPECT_EQ(registerRows(), 1);
}

// The under-way mark of a process killed while storing, taken under one time zone and read at the
// same instant by a clerk under another: the mark holds for both, whichever is ahead.
struct ZonePair {
    const char* name;
    const char* writer;  // POSIX TZ: "AHEAD-6" is six hours ahead of UTC
    const char* reader;
};

class StampMarkClock : public StampOnFile, public ::testing::WithParamInterface<ZonePair> {};

TEST_P(StampMarkClock, TheMarkHoldsUnderEveryTimeZone) {
    const ZonePair& z = GetParam();
    // Issued eight hours ago here: in the past under both zones.
    db->ExecuteNonQuery("UPDATE docDocument SET DateDocument=? WHERE DocumentID=7",
                        {rt::Variant(localTime(std::time(nullptr) - 8 * 3600))});
    ASSERT_EQ(stampKilledWhileStoring(z.writer), 9);
    ASSERT_EQ(cfdText("CFDStatusID", 7), "2");
    bool stamped = true;
    {
        const testsupport::ScopedEnv zone("TZ", z.reader);
        ::tzset();
        stamped = timbrar("7");
    }
    ::tzset();
    EXPECT_FALSE(stamped);
    EXPECT_NE(cfdText("CFDStatusError", 7).find("se está timbrando en este momento"), std::string::npos)
        << cfdText("CFDStatusError", 7);
    EXPECT_EQ(actionsOf(service.requests()), "stamp");
}

// On a server the under-way mark is dated by the server's clock: a clerk whose own clock runs two
// hours ahead neither locks a killed stamp out for two hours nor takes over one still under way.
class StampOnServer : public StampOnFile {
protected:
    void SetUp() override {
        SERVERDB_REQUIRE_SERVER();
        server = std::make_unique<serverdb::ServerDatabase>(serverdb::SchemaOnly);
        StampOnFile::SetUp();
    }
    void TearDown() override { runClockAhead(0); }
    std::string databasePath() override { return server->address; }

    // The server's time, as a date serial of its UTC fields.
    double serverNow() {
        const engine::PgRows now = db->server()->queryNative("SELECT extract(epoch FROM now())::float8");
        return 25569 + engine::toNumber(now.rows.at(0).at(0)) / 86400;
    }

    std::unique_ptr<serverdb::ServerDatabase> server;
};

TEST_F(StampOnServer, AClerkWhoseClockRunsAheadLocksNothingOut) {
    constexpr std::time_t kTwoHours = 2 * 3600;
    ASSERT_EQ(stampKilledWhileStoring(nullptr, kTwoHours), 9);
    ASSERT_EQ(cfdText("CFDStatusID", 7), "2");
    // The mark holds for the two requests' time limits and half a minute of the server's time
    // (5 s each here), not two hours more.
    const double until = rt::CDate(cfdValue("CFDSentUntil", 7));
    EXPECT_LT(until, serverNow() + 41.0 / 86400);
    EXPECT_GT(until, serverNow() + 20.0 / 86400);
}

TEST_F(StampOnServer, AClerkWhoseClockRunsAheadDoesNotTakeOverAStampUnderWay) {
    ASSERT_EQ(stampKilledWhileStoring(), 9);
    runClockAhead(2 * 3600);
    EXPECT_FALSE(timbrar("7"));
    EXPECT_NE(cfdText("CFDStatusError", 7).find("se está timbrando en este momento"), std::string::npos)
        << cfdText("CFDStatusError", 7);
    EXPECT_EQ(actionsOf(service.requests()), "stamp");
}

const ZonePair kZonePairs[] = {
    {"WriterBehindReaderAhead", "BEHIND+6", "AHEAD-6"},
    {"WriterAheadReaderBehind", "AHEAD-6", "BEHIND+6"},
    {"SameZone", "AHEAD-6", "AHEAD-6"},
};

INSTANTIATE_TEST_SUITE_P(Zones, StampMarkClock, ::testing::ValuesIn(kZonePairs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
