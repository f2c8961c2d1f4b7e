// The paid-status rebuild as the host's list runs it, under the offscreen platform: which
// documents it recomputes, the engine's progress window it moves (read from the window itself
// while the run goes on), its closing on every way out, and what it tells the user.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <memory>
#include <string>
#include <vector>

#include "../FinanceFixture.h"
#include "finance/UpdateAllDocumentsPaidInfo.h"
#include "host/ExecuteFunction.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ProgressWindow.h"

namespace {

constexpr const char* kDone = "Actualización terminada";
constexpr const char* kTitle = "Actualización estatus de pago";

// The Qt form services, noting what the progress window shows after each call the engine passes on.
class WatchedFormServices : public ui::QtFormServices {
public:
    using ui::QtFormServices::QtFormServices;

    std::vector<int> maxima;         // the bar's maximum after each opening
    std::vector<std::string> moves;  // "step:value" whenever the bar's value changed
    std::string lastText;            // the window's text after the last update
    int updates = 0;
    int closes = 0;

    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        rt::Variant result = ui::QtFormServices::invoke(name, kind, args);
        ui::ProgressWindow* w = progressWindow();
        if (name == "ShowFrmStatusActivity" && w) {
            maxima.push_back(w->bar()->maximum());
            value_ = w->bar()->value();
        } else if (name == "UpdateStatusActivity" && w) {
            ++updates;
            lastText = w->messageLabel()->text().toStdString();
            if (w->bar()->value() != value_) {
                value_ = w->bar()->value();
                moves.push_back(std::to_string(updates) + ":" + std::to_string(value_));
            }
        } else if (name == "CloseFrmStatusActivity") {
            ++closes;
        }
        return result;
    }

private:
    int value_ = 0;
};

class PaidRebuild : public FinanceDb {
protected:
    void SetUp() override {
        FinanceDb::SetUp();
        // Registered again: the window tests of this program leave only the host's tools.
        finance::installUpdateAllDocumentsPaidInfo();
        services = std::make_shared<WatchedFormServices>(*eng);
        eng->setFormServices(services);
        // 901 takes payments, 902 says it does not, 903 has no such parameter.
        exec(
            "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (901, 'FinancialAffectation', "
            "'1'), (902, 'FinancialAffectation', '0'), (903, 'DocumentTypeID', '1')");
    }
    void TearDown() override {
        services->CloseFrmStatusActivity();
        FinanceDb::TearDown();
    }

    // A document with stale paid figures (Balance -1, status 9) and live payment rows of `paid`.
    std::int32_t doc(std::int32_t module, double total, double storedPaid, const std::vector<double>& paid = {},
                     const char* extra = nullptr) {
        exec("INSERT INTO docDocument (ModuleID, Total, TotalPaid, Balance, StatusPaidID) VALUES (?, ?, ?, -1, 9)",
             {rt::Variant(module), rt::Variant(total), rt::Variant(storedPaid)});
        const std::int32_t id = static_cast<std::int32_t>(db->lastInsertId());
        for (double amount : paid)
            exec("INSERT INTO docDocumentPayment (DocumentID, Amount) VALUES (?, ?)",
                 {rt::Variant(id), rt::Variant(amount)});
        if (extra) exec(std::string("UPDATE docDocument SET ") + extra + " WHERE DocumentID = ?", {rt::Variant(id)});
        return id;
    }
    std::string paidInfo(std::int32_t id) {
        return rows("SELECT TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)});
    }
    // The command as the host's list runs it: without a window or a selection.
    void runFromList() {
        document::moduleState().AllIDs = "";
        std::int32_t module = 21;
        document::ExecuteFunction(nullptr, "UpdateAllDocumentsPaidInfo", module);
    }
    bool toldDone() const {
        return messages.count() == 1 && messages.last().text == kDone && messages.last().title == kTitle &&
               messages.last().icon == ui::MsgIcon::Information;
    }

    std::shared_ptr<WatchedFormServices> services;
};

struct SelectionCase {
    const char* name;
    std::int32_t module;
    double storedPaid;
    std::vector<double> payments;  // live payment rows
    const char* extra;             // further columns of the document
    const char* after;             // TotalPaid/Balance/StatusPaidID after the run (total 200)
};

class PaidRebuildSelection : public PaidRebuild, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(PaidRebuildSelection, RecomputesOnlyTheDocumentsOutOfLine) {
    const SelectionCase& c = GetParam();
    const std::int32_t id = doc(c.module, 200, c.storedPaid, c.payments, c.extra);
    runFromList();
    EXPECT_EQ(paidInfo(id), c.after);
    EXPECT_TRUE(toldDone()) << messages.count();
    EXPECT_EQ(services->progressWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaidRebuildSelection,
    ::testing::Values(SelectionCase{"differenceOfExactlyOneTenth", 901, 100.1, {100}, nullptr, "100.1/-1/9"},
                      // 1000.1 - 1000 is a little more than 0.1 in doubles: still one tenth in cents.
                      SelectionCase{"oneTenthOnLargerAmounts", 901, 1000.1, {600, 400}, nullptr, "1000.1/-1/9"},
                      SelectionCase{"differenceOfElevenCents", 901, 100.11, {100}, nullptr, "100/100/2"},
                      SelectionCase{"noPaymentRowAndFiftyStored", 901, 50, {}, nullptr, "0/200/3"},
                      SelectionCase{"noPaymentRowAndNothingStored", 901, 0, {}, nullptr, "0/-1/9"},
                      SelectionCase{"moduleWithoutTheParameter", 903, 50, {}, nullptr, "50/-1/9"},
                      SelectionCase{"moduleWithoutPayments", 902, 50, {}, nullptr, "50/-1/9"},
                      SelectionCase{"deletedDocument", 901, 50, {}, "DeletedOn = '2024-03-01 10:00:00'", "0/200/3"},
                      SelectionCase{
                          "cancelledDocument", 901, 0, {200}, "CancelledOn = '2024-03-01 10:00:00'", "200/0/1"}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

TEST_F(PaidRebuild, ASoftDeletedPaymentIsNotALivePayment) {
    const std::int32_t id = doc(901, 200, 120, {120, 30});
    exec("UPDATE docDocumentPayment SET DeletedOn = '2024-03-01 10:00:00' WHERE Amount = 120");
    runFromList();
    EXPECT_EQ(paidInfo(id), "30/170/2");
}

// What the rebuild stores is at cents, whatever tail the sum of the payments has in doubles: an
// overpayment (0.10 + 0.20 + 167.24 on 100) and a total lowered by an edit below what was paid
// (370 on 396.10). Compared bit for bit with the cents' doubles.
TEST_F(PaidRebuild, PaidAmountAndBalanceAreStoredAtCents) {
    struct Case {
        const char* name;
        double total;
        std::vector<double> payments;
        double paid, balance;
        const char* info;
    };
    const Case cases[] = {
        {"an overpayment", 100, {0.1, 0.2, 167.24}, 167.54, -67.54, "167.54/-67.54/4"},
        {"an edit below what was paid", 370, {396.1}, 396.1, -26.1, "396.1/-26.1/4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t id = doc(901, c.total, 0, c.payments);
        runFromList();
        EXPECT_EQ(rt::CDbl(scalar("SELECT TotalPaid FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)})),
                  c.paid);
        EXPECT_EQ(rt::CDbl(scalar("SELECT Balance FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)})),
                  c.balance);
        EXPECT_EQ(paidInfo(id), c.info);
        messages.clear();
    }
}

struct ProgressCase {
    int documents;
    int maximum;
    std::vector<std::string> moves;  // "document:value" where the bar moved
};

class PaidRebuildProgress : public PaidRebuild, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(PaidRebuildProgress, TheBarMovesEveryTenDocumentsHalvesToEven) {
    const ProgressCase& c = GetParam();
    std::int32_t last = 0;
    for (int i = 0; i < c.documents; ++i) last = doc(901, 200, 50);
    doc(901, 200, 0);  // in line: not counted
    runFromList();
    EXPECT_EQ(services->maxima, std::vector<int>{c.maximum});
    EXPECT_EQ(services->updates, c.documents);
    EXPECT_EQ(services->moves, c.moves);
    EXPECT_EQ(services->lastText, "Documento ID" + std::to_string(last));
    EXPECT_EQ(services->closes, 1);
    EXPECT_EQ(services->progressWindow(), nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE StatusPaidID = 3"), c.documents);
    EXPECT_TRUE(toldDone());
}

INSTANTIATE_TEST_SUITE_P(Counts, PaidRebuildProgress,
                         ::testing::Values(ProgressCase{4, 0, {}}, ProgressCase{15, 2, {"6:1", "15:2"}},
                                           ProgressCase{25, 2, {"6:1", "15:2"}},
                                           ProgressCase{26, 3, {"6:1", "15:2", "26:3"}}));

TEST_F(PaidRebuild, NothingToRecomputeOpensNoWindowButStillClosesOneAndSaysItIsDone) {
    doc(901, 200, 0);
    doc(902, 200, 50);
    // A progress window some earlier step left open.
    services->ShowFrmStatusActivity("Otra tarea", "", 5, false);
    services->maxima.clear();
    runFromList();
    EXPECT_TRUE(services->maxima.empty());
    EXPECT_EQ(services->updates, 0);
    EXPECT_EQ(services->closes, 1);
    EXPECT_EQ(services->progressWindow(), nullptr);
    EXPECT_TRUE(toldDone());
}

TEST_F(PaidRebuild, AFailureIsShownUnderTheCommandAndClosesTheWindowKeepingTheDocumentsBefore) {
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(doc(901, 200, 50));
    exec("CREATE TRIGGER paidRebuildBlocked BEFORE UPDATE ON docDocument WHEN OLD.DocumentID = " +
         std::to_string(ids[2]) + " BEGIN SELECT RAISE(ABORT, 'documento bloqueado'); END");
    const long failuresBefore = ui::failuresTold();
    EXPECT_NO_THROW(runFromList());
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "UpdateAllDocumentsPaidInfo");
    EXPECT_NE(messages.last().text.find("documento bloqueado"), std::string::npos) << messages.last().text;
    EXPECT_EQ(ui::failuresTold(), failuresBefore + 1);
    EXPECT_EQ(services->maxima, std::vector<int>{0});
    EXPECT_EQ(services->closes, 1);
    EXPECT_EQ(services->progressWindow(), nullptr);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE StatusPaidID = 3"), 2);
    EXPECT_EQ(paidInfo(ids[1]), "0/200/3");
    EXPECT_EQ(paidInfo(ids[2]), "50/-1/9");
}

TEST_F(PaidRebuild, RunsWithoutProgressWindowWhereTheEngineHasNone) {
    eng->setFormServices(nullptr);
    const std::int32_t id = doc(901, 200, 50);
    finance::UpdateAllDocumentsPaidInfo();
    EXPECT_EQ(paidInfo(id), "0/200/3");
    EXPECT_TRUE(toldDone());
    eng->setFormServices(services);
}

TEST_F(PaidRebuild, IsTheToolTheCommandRuns) {
    EXPECT_NE(document::commands::findTool("UpdateAllDocumentsPaidInfo"), nullptr);
    runFromList();
    for (const auto& m : messages.entries()) EXPECT_EQ(m.text.find("todavía no está disponible"), std::string::npos);
    EXPECT_TRUE(toldDone());
}

}  // namespace
