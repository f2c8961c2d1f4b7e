// A customer's credit limit and overdue documents, and a kit component's share of the kit's price,
// on documents written by hand.
#include "DocumentServicesFixture.h"

namespace docsvc {
namespace {

// The customer and its business entity have different ids on purpose: the checks take the
// customer's, while documents carry the entity's, so a mix-up of the two finds nothing.
constexpr std::int32_t kCustomer = 5;
constexpr std::int32_t kEntity = 44;

class CreditChecks : public DocumentDb {
protected:
    void SetUp() override {
        // The override replaces the base step, so that one is called by hand before any row is
        // added.
        DocumentDb::SetUp();
        // Sales count towards the balance; orders do not.
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, 'FinancialAffectation', '1')",
             {rt::Variant(std::int32_t{Sale})});
        exec("INSERT INTO orgCustomer (CustomerID, BusinessEntityID, CreditLimit) VALUES (?, ?, 1000)",
             {rt::Variant(kCustomer), rt::Variant(kEntity)});
    }
    // A document of the customer with `total` of which `paid` is paid.
    std::int32_t owed(double total, double paid = 0, Doc d = {}) {
        // The argument sets the total whatever the Doc holds; d is a copy, so the caller's is left
        // alone. The entity and the amount paid are written by the UPDATE afterwards.
        d.total = total;
        const std::int32_t id = document(d);
        exec("UPDATE docDocument SET BusinessEntityID=?, TotalPaid=? WHERE DocumentID=?",
             {rt::Variant(kEntity), rt::Variant(paid), rt::Variant(id)});
        return id;
    }
    // A coef of 1 adds the total to the customer's balance and -1 takes it off. A documentID of 0
    // means that no stored document is being edited.
    bool within(double coef, double total, std::int32_t documentID = 0) {
        return eng->VerifyCreditLimit(kCustomer, Sale, coef, total, documentID);
    }
};

TEST_F(CreditChecks, ProjectedBalanceAgainstTheLimit) {
    const std::int32_t sale = owed(1000, 100);  // 900 open
    // The limit itself is still within: 900 + 100 = 1000 passes and 1000.01 does not. In the
    // edited case the sale's own 900 is left out, so 950 passes where 1850 would fail.
    EXPECT_TRUE(within(1, 100));
    EXPECT_FALSE(within(1, 100.01));
    // A credit note takes from the balance.
    EXPECT_TRUE(within(-1, 5000));
    // The document being edited is not counted twice.
    EXPECT_TRUE(within(1, 950, sale));
    // Through the late-bound engine, as the module calls it.
    EXPECT_FALSE(rt::CBool(call("VerifyCreditLimit", {rt::Variant(kCustomer), rt::Variant(std::int32_t{Sale}),
                                                      rt::Variant(1), rt::Variant(100.01)})));
}

// The two checks work as a pair. 600 + 400 reaches the limit exactly, so counting any one of the
// 5000 documents would fail the first, and leaving out the 600 would let the second pass.
TEST_F(CreditChecks, OnlyLiveCustomerDocumentsThatAffectFinancesCount) {
    owed(600);
    owed(5000, 0, {.cancelled = true});
    owed(5000, 0, {.deleted = true});
    owed(5000, 0, {.module = Order});
    owed(5000, 0, {.module = Purchase});
    EXPECT_TRUE(within(1, 400));
    EXPECT_FALSE(within(1, 401));
}

TEST_F(CreditChecks, ForeignCurrencyCountsAtItsRate) {
    owed(10, 0, {.rate = 20});  // 200 in national currency
    // 10 x 20 = 200, and 200 + 800 is exactly the limit.
    EXPECT_TRUE(within(1, 800));
    EXPECT_FALSE(within(1, 801));
    // The edited document's own total is taken at its rate.
    const std::int32_t dollars = owed(0, 0, {.rate = 20});
    // The new total is multiplied by the edited document's rate of 20: 40 gives 800, which with
    // the 200 already owed makes 1000, while 41 gives 820 and goes over.
    EXPECT_TRUE(within(1, 40, dollars));
    EXPECT_FALSE(within(1, 41, dollars));
}

// A limit of 0 means no limit, not that nothing may be owed. A customer without a row passes as
// well and raises no error.
TEST_F(CreditChecks, NoLimitOrUnknownCustomerIsAlwaysWithin) {
    owed(1e6);
    exec("UPDATE orgCustomer SET CreditLimit = 0");
    EXPECT_TRUE(within(1, 1e9));
    EXPECT_TRUE(eng->VerifyCreditLimit(999, Sale, 1, 1e9));
}

// Absent dates are empty strings, never null, because the test looks at their first character. The
// dates lie far in the past or the future so that the results do not depend on the day of the run.
struct OverdueCase {
    const char* name;
    // instalment: date, total, paid, deleted; empty date = no instalment
    const char* instalmentDate;
    double instalmentTotal;
    double instalmentPaid;
    bool instalmentDeleted;
    const char* lastPayment;
    double total;
    bool cancelled;
    bool overdue;
};

// Built on CreditChecks to reuse its customer and owed().
class Overdue : public CreditChecks, public ::testing::WithParamInterface<OverdueCase> {};

TEST_P(Overdue, ByInstalmentOrLastPayment) {
    const OverdueCase& c = GetParam();
    // Nothing is recorded as paid on the document, so its whole total is open.
    const std::int32_t id = owed(c.total, 0, {.cancelled = c.cancelled});
    if (*c.lastPayment)
        exec("UPDATE docDocument SET DateLastPayment=? WHERE DocumentID=?",
             {rt::Variant(c.lastPayment), rt::Variant(id)});
    if (*c.instalmentDate)
        exec(
            "INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, Total, TotalPaid, DeletedOn) "
            "VALUES (?, ?, ?, ?, ?)",
            {rt::Variant(id), rt::Variant(c.instalmentDate), rt::Variant(c.instalmentTotal),
             rt::Variant(c.instalmentPaid),
             c.instalmentDeleted ? rt::Variant("2026-01-01 00:00:00") : rt::Variant::null()});
    // Live instalments decide when there are any: the future one is not overdue despite a last
    // payment date in 2020. That date counts only when no live instalment exists, as when the
    // single one is deleted.
    EXPECT_EQ(eng->VerifyCreditLimitOverdue(kCustomer), c.overdue);
}

// The instalment paid to 99.995 leaves 0.005 open, which is under a cent and counts as paid.
INSTANTIATE_TEST_SUITE_P(
    CreditChecks, Overdue,
    ::testing::Values(
        OverdueCase{"PastInstalmentUnpaid", "2020-01-01 00:00:00", 100, 0, false, "", 100, false, true},
        OverdueCase{"PastInstalmentPaid", "2020-01-01 00:00:00", 100, 100, false, "", 100, false, false},
        OverdueCase{"PastInstalmentWithinACent", "2020-01-01 00:00:00", 100, 99.995, false, "", 100, false, false},
        OverdueCase{"FutureInstalment", "2999-01-01 00:00:00", 100, 0, false, "2020-01-01 00:00:00", 100, false, false},
        OverdueCase{"DeletedInstalmentFallsToLastPayment", "2020-01-01 00:00:00", 100, 0, true, "2020-01-01 00:00:00",
                    100, false, true},
        OverdueCase{"NoInstalmentsOldLastPayment", "", 0, 0, false, "2020-01-01 00:00:00", 100, false, true},
        OverdueCase{"NoInstalmentsNothingOwed", "", 0, 0, false, "2020-01-01 00:00:00", 0, false, false},
        OverdueCase{"CancelledDocument", "2020-01-01 00:00:00", 100, 0, false, "", 100, true, false}),
    [](const ::testing::TestParamInfo<OverdueCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentDb, KitComponentsAddUpToTheKit) {
    // Kit = 2 x X + 1 x Y.
    exec("UPDATE orgProduct SET PriceList = 10 WHERE ProductID = 2");
    exec("UPDATE orgProduct SET PriceList = 30 WHERE ProductID = 3");
    // The kit is worth 2 x 10 + 1 x 30 = 50, and the result is the share of one piece: 10 / 50 =
    // 0.2 and 30 / 50 = 0.6. Multiplied by the quantities they add up to 1. A product that is not
    // in the kit gets 0.
    EXPECT_DOUBLE_EQ(eng->GetProportionalAmountPerc(Kit, PartX), 0.2);
    EXPECT_DOUBLE_EQ(eng->GetProportionalAmountPerc(Kit, PartY), 0.6);
    EXPECT_DOUBLE_EQ(eng->GetProportionalAmountPerc(Kit, Screw), 0);
    // Without prices the kit's price is spread by quantity.
    exec("UPDATE orgProduct SET PriceList = 0");
    // The kit holds three pieces in all, so each one carries a third, and no division by a price
    // sum of zero takes place.
    EXPECT_DOUBLE_EQ(eng->GetProportionalAmountPerc(Kit, PartX), 1.0 / 3);
    EXPECT_DOUBLE_EQ(2 * eng->GetProportionalAmountPerc(Kit, PartX) + eng->GetProportionalAmountPerc(Kit, PartY), 1);
}

}  // namespace
}  // namespace docsvc
