// Paid amount and paid status of documents, and the delivery status of orders.
#include <functional>

#include "DocumentServicesFixture.h"

namespace docsvc {
namespace {

// Each row is checked twice, by a direct C++ call and by name with Variant arguments, so both ways
// in must give the same status.
TEST(GetStatusPaidID, FollowsTheRuleOnCentsAndSigns) {
    struct Row {
        double total;
        double paid;
        int status;
    };
    // Status 1 is paid, 2 partly paid, 3 nothing paid and 4 overpaid. One cent short of 100 still
    // counts as paid, two cents over is overpaid, and 0.004 counts as nothing. Negative totals
    // mirror this: -40 of -100 is partly paid. A total of 0 is paid at 0 and overpaid at 20.
    const Row table[] = {
        {100, 0, 3}, {100, 99.99, 1}, {100, 50, 2},   {100, 100.02, 4}, {-100, -100, 1},
        {0, 0, 1},   {100, 0.004, 3}, {-100, -40, 2}, {100, 100, 1},    {0, 20, 4},
    };
    // No schema is applied, since the status follows from the two arguments alone.
    auto db = engine::DataLayer::open(":memory:");
    auto eng = engine::Engine::create(db);
    for (const Row& r : table) {
        SCOPED_TRACE(std::to_string(r.total) + " / " + std::to_string(r.paid));
        EXPECT_EQ(eng->GetStatusPaidID(r.total, r.paid), r.status);
        EXPECT_EQ(rt::CLng(rt::callMethod(rt::Variant(rt::ObjectRef(eng)), "GetStatusPaidID",
                                          {rt::Variant(r.total), rt::Variant(r.paid)})),
                  r.status);
    }
}

class PaidInfo : public DocumentDb {
public:
    // The amount is 0 because the paid amount is taken from the links: a link of 70 to such an
    // operation still counts as 70.
    std::int32_t operation(bool cancelled, bool deleted) {
        exec("INSERT INTO docFinancialOperation (ModuleID, Amount, CancelledOn, DeletedOn) VALUES (?, 0, ?, ?)",
             {rt::Variant(std::int32_t{Operation}), cancelled ? rt::Variant("2026-03-03") : rt::Variant::null(),
              deleted ? rt::Variant("2026-03-03") : rt::Variant::null()});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // With both ids left at 0 the link names neither an operation nor a paying document, and it
    // still counts as a payment.
    struct Link {
        double amount = 0;
        std::int32_t operation = 0;
        std::int32_t payingDocument = 0;
        bool removed = false;
    };
    void link(std::int32_t documentID, const Link& l) {
        // A removed link is stored with amount 0 as well as its deletion date, whatever amount the
        // case gave.
        exec(
            "INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, PaymentWithDocumentID, Amount, "
            "DeletedOn) VALUES (?, ?, ?, ?, ?)",
            {rt::Variant(documentID), rt::Variant(l.operation), rt::Variant(l.payingDocument),
             rt::Variant(l.removed ? 0.0 : l.amount), l.removed ? rt::Variant("2026-03-03") : rt::Variant::null()});
    }
    Rows paidInfo(std::int32_t documentID) {
        return rows("SELECT TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID=?",
                    {rt::Variant(documentID)});
    }
};

// The links are a function because they need the invoice's id, and often ids of operations or
// documents, which exist only once the test is running. The lambdas stand outside the fixture
// class, so the helpers they use must stay public.
struct PaidCase {
    const char* name;
    std::function<void(PaidInfo&, std::int32_t invoice)> links;
    Rows expected;  // TotalPaid, Balance, StatusPaidID
};

// PaidInfo already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PaidInfoCases : public PaidInfo, public ::testing::WithParamInterface<PaidCase> {};

TEST_P(PaidInfoCases, StoresTheLivePaymentsOfTheDocument) {
    const auto invoice = document({.module = Sale, .total = 100});
    GetParam().links(*this, invoice);
    // The links were written with plain SQL, so the stored columns change only through this call.
    call("UpdateDocumentPaidInfo", {rt::Variant(invoice)});
    EXPECT_EQ(paidInfo(invoice), GetParam().expected);
    // The view agrees with what was stored, so a rebuild finds nothing to repair.
    EXPECT_DOUBLE_EQ(rt::CDbl(engine::getValue(scalar("SELECT TotalPaid FROM vwQTVDocumentTotalPaid WHERE DocumentID=?",
                                                      {rt::Variant(invoice)}))),
                     std::stod(GetParam().expected[0][0]));
}

// Each invoice totals 100, and the expected balance is that total less the payments that count.
const PaidCase kPaidCases[] = {
    {"TwoLinksPayItAll",
     [](PaidInfo& f, std::int32_t d) {
         f.link(d, {.amount = 30});
         // The operation is inserted while the arguments are evaluated, so its id is ready before
         // link() writes its row.
         f.link(d, {.amount = 70, .operation = f.operation(false, false)});
     },
     {{"100", "0", "1"}}},
    {"SoftDeletedLinkDoesNotCount",
     [](PaidInfo& f, std::int32_t d) {
         f.link(d, {.amount = 30});
         f.link(d, {.amount = 70, .removed = true});
     },
     {{"30", "70", "2"}}},
    {"LinkOfACancelledOperationDoesNotCount",
     [](PaidInfo& f, std::int32_t d) {
         // Only the 60 counts, which leaves 40; with the cancelled 30 the balance would be 10.
         f.link(d, {.amount = 30, .operation = f.operation(true, false)});
         f.link(d, {.amount = 60});
     },
     {{"60", "40", "2"}}},
    {"LinkOfADeletedOperationDoesNotCount",
     [](PaidInfo& f, std::int32_t d) { f.link(d, {.amount = 100, .operation = f.operation(false, true)}); },
     {{"0", "100", "3"}}},
    {"PayingDocumentCancelledDoesNotCount",
     [](PaidInfo& f, std::int32_t d) {
         // Two paying documents that differ only in being cancelled: the 25 is left out and the 15
         // stays, leaving 85.
         const auto credit = f.document({.module = Sale, .cancelled = true});
         const auto live = f.document({.module = Sale});
         f.link(d, {.amount = 25, .payingDocument = credit});
         f.link(d, {.amount = 15, .payingDocument = live});
     },
     {{"15", "85", "2"}}},
    {"OverpaidAndRefunds",
     [](PaidInfo& f, std::int32_t d) {
         // A negative link is a refund and lowers the sum: 150 - 20 = 130, so the balance is 100 -
         // 130 = -30 and the status is overpaid.
         f.link(d, {.amount = 150});
         f.link(d, {.amount = -20});
     },
     {{"130", "-30", "4"}}},
    {"NoLinks", [](PaidInfo&, std::int32_t) {}, {{"0", "100", "3"}}},
};

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Documents, PaidInfoCases, ::testing::ValuesIn(kPaidCases),
                         [](const ::testing::TestParamInfo<PaidCase>& info) { return std::string(info.param.name); });

TEST_F(PaidInfo, IdZeroAndUnknownDocumentsWriteNothing) {
    const auto invoice = document({.module = Sale, .total = 100});
    // The invoice is the only document, so no WHERE is needed. The values disagree with the link
    // of 100 on purpose: a recalculation would store 100, 0 and 1 and be noticed.
    exec("UPDATE docDocument SET TotalPaid=5, Balance=95, StatusPaidID=2");
    link(invoice, {.amount = 100});
    // Zero, a negative id and an id past the only row must each return quietly and leave the
    // invoice as it was.
    eng->UpdateDocumentPaidInfo(0);
    eng->UpdateDocumentPaidInfo(-3);
    eng->UpdateDocumentPaidInfo(invoice + 100);
    EXPECT_EQ(paidInfo(invoice), (Rows{{"5", "95", "2"}}));
}

// An order of 10 pieces of the screw, delivered in deliveries made from it.
class DeliveryStatus : public DocumentDb {
public:
    // The base has to run first, since document() needs its database and modules.
    void SetUp() override {
        DocumentDb::SetUp();
        order = document({.module = Order});
        // The flag puts the line among those to be delivered; without it the order would have no
        // delivery status.
        line(order, {.product = Screw, .quantity = 10, .mustBeDelivered = true});
    }
    std::int32_t deliver(double quantity) {
        const auto d = document({.module = Delivery, .source = order});
        line(d, {.product = Screw, .quantity = quantity});
        // The step that also brings the source order up to date: tests read the order's status
        // right after it, with no call to UpdateStatusDelivery.
        eng->AffectStock(d);
        return d;
    }
    // Reads the stored column, so it shows what the engine wrote and works nothing out itself. 1
    // is all delivered, 2 part, 3 nothing and 4 more than ordered.
    int status() {
        return rt::CLng(engine::getValue(
            scalar("SELECT StatusDeliveryID FROM docDocument WHERE DocumentID=?", {rt::Variant(order)})));
    }
    std::int32_t order = 0;
};

TEST_F(DeliveryStatus, FollowsTheDeliveriesOfTheOrder) {
    // 4 of the 10 pieces, hence partly delivered.
    const auto first = deliver(4);
    EXPECT_EQ(status(), 2);

    // Deleting the delivery from its window puts the order back to nothing delivered.
    services->answers = {true};
    // The yes queued above is for the question of the delete; with an empty queue the services
    // would answer No.
    auto w = window(first);
    EXPECT_TRUE(rt::CBool(call("Delete", {rt::Variant(rt::ObjectRef(w))})));
    EXPECT_EQ(status(), 3);

    // Exactly 10 of 10 only if the deleted 4 are gone; had they still counted, 14 would give
    // status 4. The 2 pieces after it make 12 of 10, which is over.
    deliver(10);
    EXPECT_EQ(status(), 1);
    deliver(2);
    EXPECT_EQ(status(), 4);
}

TEST_F(DeliveryStatus, CancelledDeliveryAndOtherDocumentsOfTheOrderDeliverNothing) {
    const auto delivery = deliver(10);
    EXPECT_EQ(status(), 1);
    // Plain SQL cancels the delivery without telling the engine, so AffectStock must run again
    // before the order's status changes.
    exec("UPDATE docDocument SET CancelledOn='2026-03-04' WHERE DocumentID=?", {rt::Variant(delivery)});
    eng->AffectStock(delivery);
    EXPECT_EQ(status(), 3);
    // An invoice made from the order is not a delivery.
    const auto invoice = document({.module = Sale, .source = order});
    // The full ordered quantity, so the status would turn to 1 if the invoice were taken for a
    // delivery.
    line(invoice, {.product = Screw, .quantity = 10});
    eng->AffectStock(invoice);
    // Recalculates the order directly, so the result does not depend on whether AffectStock on an
    // invoice touches it.
    call("UpdateStatusDelivery", {rt::Variant(order)});
    EXPECT_EQ(status(), 3);
}

TEST_F(DeliveryStatus, OrderWithoutDeliverableLinesHasNoStatus) {
    const auto other = document({.module = Order});
    // mustBeDelivered keeps its default of false, so the order has a line but nothing to deliver.
    line(other, {.product = Screw, .quantity = 5});
    // Starts from a status other than 0, so the 0 expected below proves that the column was
    // written.
    exec("UPDATE docDocument SET StatusDeliveryID=2 WHERE DocumentID=?", {rt::Variant(other)});
    eng->UpdateStatusDelivery(other);
    EXPECT_EQ(rt::CLng(scalar("SELECT StatusDeliveryID FROM docDocument WHERE DocumentID=?", {rt::Variant(other)})), 0);
}

TEST_F(DeliveryStatus, ParameterViewGivesEachItemWithWhatWasDelivered) {
    // A line without a product is delivered through the order line it names.
    const auto service = line(order, {.product = 0, .quantity = 2, .unit = "", .mustBeDelivered = true});
    // AffectStock is not called for this delivery: the view works from the document lines
    // themselves.
    const auto d = document({.module = Delivery, .source = order});
    line(d, {.product = Screw, .quantity = 4});
    line(d, {.product = 0, .quantity = 2, .unit = "", .deliverItem = service});
    engine::RecordsetRef rs = db->GetRecordsetWithParameter(
        "SELECT ID, MatrixKey1, MatrixKey2, QtyOrdered, QtyDelivered, QtyToBeDelivered FROM "
        "[vwQTVProductsToDeliver-DocumentID] [#Parameter] ORDER BY ID",
        rt::Variant(order));
    Rows got;
    // Same loop as rows(), which cannot be used here because it opens its recordset without the
    // separate parameter.
    for (; !rs->eof(); rs->MoveNext()) {
        std::vector<std::string> row;
        for (int i = 0; i < rs->fieldCount(); ++i) row.push_back(text(rs->value(i)));
        got.push_back(row);
    }
    EXPECT_EQ(got, (Rows{{"I" + std::to_string(service), "", "", "2", "2", "0"}, {"P1", "", "", "10", "4", "6"}}));
}

TEST_F(DeliveryStatus, KitsAreDeliveredAsComponentsAndUnorderedProductsDoNotCount) {
    // A kit (type 3) is delivered as its components: 2 kits of 2 X + 1 Y ask for 4 X and 2 Y.
    exec(
        "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, ProductTypeID, Unit) VALUES "
        "(5, 'K3', 'Juego armado', 3, 'Pieza')");
    exec(
        "INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity, Unit) VALUES (5, 2, 2, 'Pieza'), "
        "(5, 3, 1, 'Pieza')");
    // Joins the ten screws from SetUp, so the order now asks for three products: screws, X and Y.
    line(order, {.product = 5, .quantity = 2, .mustBeDelivered = true});
    const auto d = document({.module = Delivery, .source = order});
    // Screws 10 of 10 and X 4 of 4 are complete, but Y has 1 of 2, and that one missing piece
    // holds the whole order at status 2.
    line(d, {.product = Screw, .quantity = 10});
    line(d, {.product = PartX, .quantity = 4});
    line(d, {.product = PartY, .quantity = 1});
    // This kit has X and Y as components too. Were it broken down and counted, X would stand at 4
    // + 14 = 18 instead of 4.
    line(d, {.product = Kit, .quantity = 7});  // not ordered
    eng->AffectStock(d);
    EXPECT_EQ(status(), 2);
    // Neither kit has a row of its own: the ordered one appears as P2 and P3, the unordered one
    // not at all.
    EXPECT_EQ(rows("SELECT ID, QtyOrdered, QtyDelivered FROM vwQTVProductsToDeliver WHERE DocumentID=? ORDER BY ID",
                   {rt::Variant(order)}),
              (Rows{{"P1", "10", "10"}, {"P2", "4", "4"}, {"P3", "2", "1"}}));
    // Deliveries add up over documents: 1 Y from the first and 1 from this one make the 2 ordered,
    // so the order is complete.
    const auto rest = document({.module = Delivery, .source = order});
    line(rest, {.product = PartY, .quantity = 1});
    eng->AffectStock(rest);
    EXPECT_EQ(status(), 1);
}

}  // namespace
}  // namespace docsvc
