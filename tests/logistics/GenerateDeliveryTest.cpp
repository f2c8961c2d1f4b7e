// Delivery generation without windows: the pending test, the stock check and its dialog, the new
// document's kind, header and lines, one stock list entry per key shared by its lines.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LogisticsFixture.h"
#include "host/ModuleState.h"
#include "logistics/GenerateDelivery.h"
#include "logistics/MassiveDelivery.h"
#include "logistics/clsDeliverItems.h"
#include "model/Services.h"
#include "model/clsDocumentItems.h"
#include "model/clsProducts.h"
#include "model/services/DeliveryServices.h"
#include "platform/engine/Values.h"
#include "support/VersionMoves.h"

namespace {

// The conversion as the editor lends it: the module parameter as destination, a header copy.
class ConversionStandIn final : public logistics::DeliveryConversionService {
public:
    // Answers from the parameter rows that SetUp() inserts: 900 and 904 lead to 901, and 902 leads
    // to 903. The other arguments play no part.
    std::int32_t GetCopyToModuleID(std::int32_t ModuleID, const std::string&, const std::string&, std::int32_t,
                                   std::int32_t) override {
        return static_cast<std::int32_t>(engine::toNumber(model::dataLayer().DLookup(
            "Value", "engModuleParameter", "ModuleID=? AND ParameterKey='GenerateDeliveryModuleID'",
            {rt::Variant(ModuleID)})));
    }
    // The copy keeps the order's module, type and folio and leaves out depot, title, totals and
    // source document. Whatever the tests find in those columns of a delivery was therefore
    // written by the generation itself, after this call.
    std::int32_t CopyDocumentHeader(std::int32_t DocumentID) override {
        model::dataLayer().ExecuteNonQuery(
            "INSERT INTO docDocument (ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, FolioPrefix, Folio, "
            "CurrencyID) SELECT ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, FolioPrefix, Folio, "
            "CurrencyID FROM docDocument WHERE DocumentID=?",
            {rt::Variant(DocumentID)});
        // Must be read right after the INSERT, since another insert on the connection would change
        // the id.
        return static_cast<std::int32_t>(model::dataLayer().lastInsertId());
    }
};

// The depot validation: remembers that it was asked and gives each product `give` (or all).
class DialogStandIn final : public logistics::ProductDeliveryDialogService {
public:
    int shown = 0;
    double give = -1;  // below 0: the whole pending quantity
    // Stands for a user who always accepts. `give` applies to each product alike, and the depot is
    // handed back through the reference, which is how an order started with depot 0 ends up with
    // depot 7.
    bool ValidateDepot(model::clsProducts& Products, std::int32_t& DepotID) override {
        ++shown;
        for (const auto& p : Products) p->QtyToDeliver = give < 0 ? p->Quantity : give;
        DepotID = 7;
        return true;
    }
};

// A document window as delivery generation reads it: named values, each property a fixed value.
class WindowStandIn final : public rt::Object {
public:
    std::map<std::string, rt::Variant> values;
    // A name that is not in `values` raises error 438, as a late-bound object does for a member it
    // lacks. A test thus lists exactly the properties it expects to be read, and one more read
    // shows up as an error.
    rt::Variant invoke(std::string_view name, rt::CallKind, rt::Args&) override {
        const auto found = values.find(std::string(name));
        if (found == values.end()) rt::raise(438, std::string(name));
        return found->second;
    }
    std::string className() const override { return "frmMain"; }
};

// One order line in short form. The defaults let most tests write only product, quantity and
// price; a test that needs a cost has to give the matrix key too, as "", because the fields are
// filled in order.
struct OrderLine {
    std::int32_t product;
    double quantity;
    double price;
    std::string m1 = "";
    double cost = 0;
};

class GenerateDeliveryDb : public LogisticsDb {
protected:
    // The base set-up runs first, then the modules are described by their parameters. 900
    // (customer order) delivers into 901, which takes stock out (-1); 902 has recipient 2 and
    // delivers into 903, which has no stock affectation row; 904 has type 21 and also delivers
    // into 901, and 905 is the module with type 22.
    void SetUp() override {
        LogisticsDb::SetUp();
        struct Param {
            int module;
            const char* key;
            const char* value;
        };
        for (const Param& p :
             {Param{900, "DocumentTypeID", "2"}, Param{900, "DocRecipient", "1"},
              Param{900, "GenerateDeliveryModuleID", "901"}, Param{901, "DocumentTypeID", "3"},
              Param{901, "DocRecipient", "1"}, Param{901, "StockAffectation", "-1"}, Param{902, "DocumentTypeID", "2"},
              Param{902, "DocRecipient", "2"}, Param{902, "GenerateDeliveryModuleID", "903"},
              Param{903, "DocumentTypeID", "3"}, Param{903, "DocRecipient", "2"}, Param{904, "DocumentTypeID", "21"},
              Param{904, "DocRecipient", "1"}, Param{904, "GenerateDeliveryModuleID", "901"},
              Param{905, "DocumentTypeID", "22"}, Param{905, "DocRecipient", "1"}})
            exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, ?, ?)",
                 {rt::Variant(p.module), rt::Variant(p.key), rt::Variant(p.value)});
        // Product 60 is a kit made of two units of product 61, so 3 kits ask for 6 of product 61.
        exec("INSERT INTO orgProduct (ProductID, ProductKey, ProductName, ProductTypeID) VALUES (60, 'KIT', 'Kit', 3)");
        exec("INSERT INTO orgProduct (ProductID, ProductKey, ProductName, ProductTypeID) VALUES (61, 'C', 'C', 1)");
        exec("INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity) VALUES (60, 61, 2)");
    }
    // The order always has id 500, so a test that loops must delete the documents before calling
    // this again. Its type column is 2 whatever the module, and a null prefix is stored as NULL,
    // not as empty text.
    void order(std::int32_t module, const char* prefix = "P") {
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, "
            "FolioPrefix, Folio) VALUES (500, ?, 2, ?, 3, ?, '7')",
            {rt::Variant(module), rt::Variant(module == 902 ? 2 : 1),
             prefix ? rt::Variant(prefix) : rt::Variant::null()});
    }
    // The movement belongs to document 0, so it counts as stock in depot 7 but never among the
    // kardex rows of a delivery. Calls add up: earlier rows have to be deleted if a test wants an
    // exact quantity.
    void stock(std::int32_t product, double quantity, const char* m1 = nullptr) {
        exec(
            "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity, Cancelled, MatrixKey1) VALUES (0, "
            "?, 7, ?, 0, ?)",
            {rt::Variant(product), rt::Variant(quantity), m1 ? rt::Variant(m1) : rt::Variant::null()});
    }
    // Builds the lines in memory only; nothing goes into docDocumentItem. Ids run from 1 in the
    // order given, and these are the numbers that deliveryLines() shows after ">". Each call
    // replaces the previous collection.
    void lines(const std::vector<OrderLine>& ls) {
        items = std::make_shared<model::clsDocumentItems>();
        int id = 1;
        for (const OrderLine& l : ls) {
            std::string key = "ID" + std::to_string(id);
            auto line = items->Add(key);
            line->DocumentItemID = id++;
            line->ProductID = l.product;
            line->Quantity = l.quantity;
            line->UnitPrice = l.price;
            line->MustBeDelivered = true;
            line->MatrixKey1 = l.m1;
            line->CostPrice = l.cost;
        }
    }
    // Needs lines() to have been called, since `items` is dereferenced. Each call starts with an
    // empty set of delivery items, so the same order lines can be delivered again within a test.
    bool generate(std::int32_t module, std::int32_t depot = 7, const rt::ObjectRef& window = {}, bool open = false) {
        logistics::clsDeliverItems deliver;
        return logistics::GenerateDelivery(window, module, 500, *items, deliver, depot, 0, false, open);
    }
    // The newest document whose source is order 500. MAX over no rows gives Null, which the tests
    // read as 0, meaning that no delivery was stored.
    std::int32_t delivery() {
        return rt::CLng(engine::getValue(scalar("SELECT MAX(DocumentID) FROM docDocument WHERE SourceDocumentID=500")));
    }
    // "product x quantity @ price > order line" per line of the delivery, in line order.
    std::string deliveryLines() {
        // With no delivery the id is 0 and the text stays empty, which is what a refused case
        // expects. For example, 4 of product 10 at 2 for the first order line reads "10x4@2>1".
        std::string out;
        auto rs = db->GetRecordset(
            "SELECT ProductID, Quantity, UnitPrice, DeliverDocumentItemID FROM docDocumentItem "
            "WHERE DocumentID=? ORDER BY LineNumber",
            {rt::Variant(delivery())});
        for (; !rs->eof(); rs->MoveNext())
            out += (out.empty() ? "" : " ") + rt::CStr(rs->value("ProductID")) + "x" +
                   number(engine::toNumber(rs->value("Quantity"))) + "@" +
                   number(engine::toNumber(rs->value("UnitPrice"))) + ">" +
                   rt::CStr(rs->value("DeliverDocumentItemID"));
        return out;
    }

    std::shared_ptr<model::clsDocumentItems> items;
    // Shared with dialogService below, so a test can set `give` and read `shown` on the very
    // object the generation calls. It must stay declared before dialogService: members are
    // initialised in declaration order, and the service would otherwise receive a pointer not yet
    // set.
    std::shared_ptr<DialogStandIn> dialog = std::make_shared<DialogStandIn>();
    document::ScopedService<logistics::DeliveryConversionService> conversion{std::make_shared<ConversionStandIn>()};
    document::ScopedService<logistics::ProductDeliveryDialogService> dialogService{dialog};
};

TEST_F(GenerateDeliveryDb, WhatIsDeliveredAndWhetherTheDialogShows) {
    struct Case {
        const char* name;
        std::int32_t module;
        std::vector<OrderLine> lines;
        // What depot 7 holds of products 10 and 11 before the delivery.
        double stock10, stock11;
        std::int32_t depot;
        bool result;
        int dialogs;
        std::string delivered;
    };
    // A line of -5 was over-delivered and gives no delivery line, wherever it stands; the number
    // after ">" shows which order line was kept. Lines of 2 and -2 of one product cancel to 0, so
    // nothing is stored. With 2 in stock for a need of 3 the dialog shows once and, as `give` is
    // -1, still grants all 3. A missing depot brings up the dialog even with enough stock, while
    // the purchase order asks for neither stock nor depot.
    const Case cases[] = {
        {"over-delivered item first", 900, {{10, -5, 2}, {11, 3, 4}}, 10, 10, 7, true, 0, "11x3@4>2"},
        {"over-delivered item last", 900, {{11, 3, 4}, {10, -5, 2}}, 10, 10, 7, true, 0, "11x3@4>1"},
        {"nothing pending", 900, {{10, 2, 2}, {10, -2, 2}}, 10, 10, 7, false, 0, ""},
        {"stock enough", 900, {{10, 4, 2}, {11, 3, 4}}, 4, 3, 7, true, 0, "10x4@2>1 11x3@4>2"},
        {"one product short", 900, {{10, 4, 2}, {11, 3, 4}}, 4, 2, 7, true, 1, "10x4@2>1 11x3@4>2"},
        {"no depot", 900, {{10, 4, 2}}, 4, 0, 0, true, 1, "10x4@2>1"},
        {"purchase order", 902, {{10, 4, 2}, {11, 3, 4}}, 0, 0, 0, true, 0, "10x4@2>1 11x3@4>2"},
    };
    // Each round starts from empty tables: order 500 could not be inserted twice, an old delivery
    // would be found by delivery(), and left-over kardex rows would add to the stock that decides
    // whether the dialog shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM docDocument");
        exec("DELETE FROM orgProductKardex");
        // The counter runs on across calls, so it goes back to 0 for a per-case count.
        dialog->shown = 0;
        order(c.module);
        stock(10, c.stock10);
        stock(11, c.stock11);
        lines(c.lines);
        EXPECT_EQ(generate(c.module, c.depot), c.result);
        EXPECT_EQ(dialog->shown, c.dialogs);
        EXPECT_EQ(deliveryLines(), c.delivered);
    }
}

TEST_F(GenerateDeliveryDb, TheNewDocument) {
    order(900);
    // 4 x 2.5 + 3 x 10 = 40, the subtotal expected below.
    lines({{10, 4, 2.5}, {11, 3, 10}});
    stock(10, 10);
    stock(11, 10);
    ASSERT_TRUE(generate(900));
    const std::int32_t id = delivery();
    // The copied header carried module 900 and type 2, so 901 and 3 show that both were replaced
    // by those of the delivery module. Depot 7 is the one passed in, and P7 is the order's prefix
    // and folio.
    EXPECT_EQ(rt::CStr(scalar("SELECT ModuleID || '/' || DocumentTypeID || '/' || DepotID || '/' || Title FROM "
                              "docDocument WHERE DocumentID=?",
                              {rt::Variant(id)})),
              "901/3/7/Entrega de Pedido No. P7");
    // The header's totals are those of its lines.
    EXPECT_NEAR(engine::toNumber(scalar("SELECT SubTotal FROM docDocument WHERE DocumentID=?", {rt::Variant(id)})), 40,
                0.005);
    // Stock taken out by the engine.
    EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM orgProductKardex WHERE DocumentID=?", {rt::Variant(id)})), 2);
}

// The goods go out at the cost the order's lines carry: each line's cost, the kardex row that
// takes the goods out of stock, and the document's total cost (4 x 1.75 + 3 x 6.20 = 25.60).
TEST_F(GenerateDeliveryDb, EachLineGoesOutAtItsOrderLinesCost) {
    order(900);
    lines({{10, 4, 2.5, "", 1.75}, {11, 3, 10, "", 6.2}});
    stock(10, 10);
    stock(11, 10);
    ASSERT_TRUE(generate(900));
    const std::int32_t id = delivery();
    // The join goes through DocumentItemID, so a kardex row that did not point to its own delivery
    // line would be missing from the result. Quantities are negative because module 901 has stock
    // affectation -1.
    EXPECT_EQ(rows("SELECT i.ProductID, i.CostPrice, k.Quantity, k.UnitCost FROM docDocumentItem AS i INNER JOIN "
                   "orgProductKardex AS k ON k.DocumentItemID = i.DocumentItemID WHERE i.DocumentID = ? ORDER BY "
                   "i.LineNumber",
                   {rt::Variant(id)}),
              "10/1.75/-4/1.75 11/6.2/-3/6.2");
    EXPECT_NEAR(engine::toNumber(scalar("SELECT TotalCost FROM docDocument WHERE DocumentID=?", {rt::Variant(id)})),
                25.6, 0.005);
}

// Three at 10.03 make a delivery line of 30.09 and a subtotal of 30.09, each stored as its
// decimal, not as a product's binary tail (3 x 10.03 is 30.089999999999996 in doubles).
TEST_F(GenerateDeliveryDb, TheLinesAmountIsStoredAsItsDecimal) {
    order(900);
    lines({{10, 3, 10.03}});
    stock(10, 10);
    ASSERT_TRUE(generate(900));
    const rt::Variant id(delivery());
    // Compared exactly on purpose: a tolerance such as the 0.005 used for other totals would also
    // accept 30.089999999999996.
    EXPECT_EQ(engine::toNumber(scalar("SELECT Total FROM docDocumentItem WHERE DocumentID=?", {id})), 30.09);
    EXPECT_EQ(engine::toNumber(scalar("SELECT SubTotal FROM docDocument WHERE DocumentID=?", {id})), 30.09);
}

// The delivery's header, lines, totals and stock move its version once, however many lines it has;
// the order's moves once too, for its delivery status.
TEST_F(GenerateDeliveryDb, TheDeliveryVersionMovesOnceWhateverItsLines) {
    if (db->server()) GTEST_SKIP() << "counted by SQLite's temporary triggers";
    const struct {
        const char* name;
        std::vector<OrderLine> lines;
    } cases[] = {{"two lines", {{10, 4, 2.5}, {11, 3, 10}}},
                 {"six lines", {{10, 1, 1}, {11, 2, 2}, {12, 3, 3}, {13, 4, 4}, {14, 5, 5}, {15, 6, 6}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM docDocument");
        exec("DELETE FROM orgProductKardex");
        order(900);
        // All six products get stock in both cases, 10 of each, which covers the largest line (6),
        // so the dialog has no shortage to resolve.
        for (std::int32_t product = 10; product <= 15; ++product) stock(product, 10);
        lines(c.lines);
        // Created after the order and the stock are in place and before the delivery is generated,
        // so that only the writes of the generation are counted.
        testsupport::VersionMoves moves(*db);
        ASSERT_TRUE(generate(900));
        const std::int32_t id = delivery();
        EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID=?", {rt::Variant(id)})),
                  static_cast<std::int32_t>(c.lines.size()));
        EXPECT_EQ(moves.of(id), 1);
        // Order 500 is the source document; its version is checked apart from the delivery's.
        EXPECT_EQ(moves.of(500), 1);
        EXPECT_EQ(moves.holdsLeft(), 0);
    }
}

TEST_F(GenerateDeliveryDb, KindAndTitleFollowTheOrder) {
    // The order row itself has type 2; type 21 comes from the parameters of module 904. The null
    // prefix leaves the order without a complete folio.
    order(904, nullptr);
    lines({{10, 1, 1}});
    stock(10, 1);
    ASSERT_TRUE(generate(904));
    const std::int32_t id = delivery();
    // Type 22 is expected although module 901, where the delivery goes, has type 3 as its
    // parameter: the order's kind decides here. The title is Null rather than a sentence with a
    // gap where the folio belongs.
    EXPECT_EQ(rt::CLng(scalar("SELECT DocumentTypeID FROM docDocument WHERE DocumentID=?", {rt::Variant(id)})), 22);
    EXPECT_TRUE(scalar("SELECT Title FROM docDocument WHERE DocumentID=?", {rt::Variant(id)}).isNull());
}

TEST_F(GenerateDeliveryDb, LinesSharingAKeyShareItsQuantity) {
    order(900);
    // 3 kits of 2 of product 61 and a line of 1 of it, all under matrix key R: two items (the
    // component keys without matrix keys), one stock entry of 7.
    lines({{60, 3, 10, "R"}, {61, 1, 4, "R"}});
    // Exactly 3 x 2 + 1 = 7 under key R, so the shared entry is just covered and no dialog is
    // needed.
    stock(61, 7, "R");
    ASSERT_TRUE(generate(900));
    EXPECT_EQ(dialog->shown, 0);
    // The kit's price of 10 is spread over its two units, so the component goes out at 5 each,
    // while the loose unit keeps its own price of 4. Both lines are of product 61 but point to
    // different order lines.
    EXPECT_EQ(deliveryLines(), "61x6@5>1 61x1@4>2");

    // The dialog allows 5 of the 7: the lines take them in order.
    exec("DELETE FROM docDocumentItem");
    // The order and the lines in memory stay, so the second delivery is made from the same request
    // and only the stock and the dialog's answer differ.
    exec("DELETE FROM docDocument WHERE DocumentID<>500");
    exec("DELETE FROM orgProductKardex");
    stock(61, 5, "R");
    dialog->give = 5;
    ASSERT_TRUE(generate(900));
    EXPECT_EQ(dialog->shown, 1);
    // The first line wanted 6 and takes all 5. Nothing remains for the second, which gets no line
    // at all rather than one with quantity 0.
    EXPECT_EQ(deliveryLines(), "61x5@5>1");
}

TEST_F(GenerateDeliveryDb, CreditIsTheOrdersOwn) {
    // Customer 30 is the order's party (3), with a limit of 100; the window shows another document.
    exec("INSERT INTO orgCustomer (CustomerID, BusinessEntityID, CreditLimit) VALUES (30, 3, 100)");
    auto window = std::make_shared<WindowStandIn>();
    // The window's own figures, customer 0 and total 0, would pass any limit. A refusal can
    // therefore only come from order 500 and its customer.
    window->values = {{"ID", rt::Variant(777)},
                      {"DocRecipient", rt::Variant(1)},
                      {"CustomerID", rt::Variant(0)},
                      {"Total", rt::Variant(0.0)},
                      {"VerifyCreditLimit", rt::Variant(true)},
                      {"CreditLimitCoef", rt::Variant(1)},
                      {"CreditLimitValidationID", rt::Variant(2)},
                      {"OverdueSalesValidation", rt::Variant(0)}};
    struct Case {
        double orderTotal;
        bool result;
    };
    // With a limit of 100, an order of 999 is refused and one of 50 goes through.
    for (const Case c : {Case{999, false}, Case{50, true}}) {
        SCOPED_TRACE(c.orderTotal);
        exec("DELETE FROM docDocument");
        order(900);
        exec("UPDATE docDocument SET Total=? WHERE DocumentID=500", {rt::Variant(c.orderTotal)});
        lines({{10, 1, 1}});
        stock(10, 5);
        // Only the last message is examined below, so one left from the round before must not be
        // taken for this round's.
        messages.clear();
        EXPECT_EQ(generate(900, 7, window), c.result);
        const bool refused = !messages.entries().empty() &&
                             messages.entries().back().text ==
                                 "No puede crear la entrega porque el cliente excedió el límite de crédito";
        // Checked both ways: the refusal text must appear when the delivery is refused and must
        // not be the last message when it is allowed.
        EXPECT_EQ(refused, !c.result);
    }
}

TEST_F(GenerateDeliveryDb, TheRightToAddInTheDeliveryModule) {
    // The session's company 1 and group 5; the row, when there is one, is for module 901.
    struct Case {
        const char* name;
        std::int32_t user;
        const char* allowAdd;  // nullptr: no row
        bool result;
    };
    // Without a row the right is granted, so only an explicit 0 refuses. User 1 passes even with
    // that same 0.
    const Case cases[] = {
        {"no row allows", 7, nullptr, true},
        {"row allows", 7, "-1", true},
        {"row refuses", 7, "0", false},
        {"user 1 is never refused", 1, "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM docDocument");
        exec("DELETE FROM engSecurityModule");
        // A copy of the session is changed and set back as a whole. Group 5 and company 1 must
        // match the row inserted below, or that row would not apply to this user.
        engine::Session session = eng->session();
        session.UserID = c.user;
        session.GroupID = 5;
        session.OwnedBusinessEntityID = 1;
        eng->setSession(session);
        if (c.allowAdd)
            exec("INSERT INTO engSecurityModule (BusinessEntityID, GroupID, ModuleID, AllowAdd) VALUES (1, 5, 901, ?)",
                 {rt::Variant(std::string(c.allowAdd) == "0" ? 0 : -1)});
        order(900);
        lines({{10, 1, 1}});
        stock(10, 5);
        messages.clear();
        EXPECT_EQ(generate(900), c.result);
        // A refusal must also leave nothing stored, not merely return false.
        EXPECT_EQ(delivery() != 0, c.result);
        const bool told = !messages.entries().empty() &&
                          messages.entries().back().text == "El usuario no tiene permisos para copiar a entrega";
        EXPECT_EQ(told, !c.result);
    }
}

TEST_F(GenerateDeliveryDb, TheLineDepotColumnOfTheDeliveryModule) {
    // The order's module shows a depot per line; the delivery module is asked to show it too when
    // a line has its own depot.
    exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (900, 'ItemDepotID', '1')");
    struct Case {
        const char* name;
        const char* target;  // the delivery module's value; nullptr: no row
        std::int32_t lineDepot;
        const char* answer;  // "yes", "no" or "" (not asked)
        bool result;
        std::string after;  // the delivery module's value afterwards ("" without a row)
    };
    // Answering no stops the whole delivery and leaves the parameter at 0. Answering yes turns it
    // to 1, also where the module had no row yet. Nothing is asked when the line has no depot or
    // when the column is already on.
    const Case cases[] = {
        {"off, answered yes", "0", 7, "yes", true, "1"},
        {"off, answered no", "0", 7, "no", false, "0"},
        {"missing, answered yes", nullptr, 7, "yes", true, "1"},
        {"lines without a depot of their own", "0", 0, "", true, "0"},
        {"already on", "1", 7, "", true, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM docDocument");
        exec("DELETE FROM orgProductKardex");
        // The generation may itself have written this value in the round before, so it is removed
        // before each case sets its own.
        exec("DELETE FROM engModuleParameter WHERE ModuleID=901 AND ParameterKey='ItemDepotID'");
        if (c.target)
            exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (901, 'ItemDepotID', ?)",
                 {rt::Variant(c.target)});
        order(900);
        lines({{10, 1, 1}});
        // lines() gives no depot, so the order's only line gets its depot here.
        items->Item(rt::Variant(1))->DepotID = c.lineDepot;
        stock(10, 5);
        messages.clear();
        // An answer is queued only where a question is expected. Together, no answer left over and
        // a message count of 1 show that the question came exactly once.
        if (*c.answer) messages.queueAnswer(std::string(c.answer) == "yes" ? ui::MsgResult::Yes : ui::MsgResult::No);
        EXPECT_EQ(generate(900), c.result);
        EXPECT_EQ(messages.pendingAnswers(), 0u);
        EXPECT_EQ(messages.count(), *c.answer ? 1u : 0u);
        EXPECT_EQ(delivery() != 0, c.result);
        // MAX with IFNULL returns one row even when the parameter does not exist, so a missing row
        // reads as "".
        EXPECT_EQ(rt::CStr(scalar("SELECT IFNULL(MAX(Value), '') FROM engModuleParameter WHERE ModuleID=901 AND "
                                  "ParameterKey='ItemDepotID'")),
                  c.after);
    }
}

TEST_F(GenerateDeliveryDb, OverdueInvoicesOfTheOrdersCustomer) {
    // Module 906 holds the customer's invoices; an invoice of 100 unpaid since 2020 is overdue.
    for (const auto& [key, value] :
         {std::pair{"DocumentTypeID", "1"}, std::pair{"DocRecipient", "1"}, std::pair{"FinancialAffectation", "1"}})
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (906, ?, ?)",
             {rt::Variant(key), rt::Variant(value)});
    exec("INSERT INTO orgCustomer (CustomerID, BusinessEntityID, CreditLimit) VALUES (30, 3, 0)");
    auto window = std::make_shared<WindowStandIn>();
    // The credit check is off, so only overdue invoices can refuse here. Any other property read
    // from this window would raise error 438.
    window->values = {{"VerifyCreditLimit", rt::Variant(false)}};
    struct Case {
        const char* name;
        int validation;
        bool overdue;
        bool result;
        const char* message;  // "" for none
    };
    // The same overdue invoice is ignored at 0, reported at 1 with the delivery still made, and
    // refused at 2. The last case uses 2 without an invoice, to show that the setting alone
    // refuses nothing.
    const Case cases[] = {
        {"not checked", 0, true, true, ""},
        {"warned", 1, true, true, "El cliente tiene facturas vencidas"},
        {"refused", 2, true, false, "No puede generar el documento porque el cliente tiene facturas vencidas"},
        {"nothing overdue", 2, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM docDocument");
        exec("DELETE FROM orgProductKardex");
        if (c.overdue)
            exec(
                "INSERT INTO docDocument (ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, Total, "
                "TotalPaid, DateLastPayment) VALUES (906, 1, 1, 3, 100, 0, '2020-01-01 00:00:00')");
        // The window is shared by all the cases; this is the only value that changes between them.
        window->values["OverdueSalesValidation"] = rt::Variant(c.validation);
        order(900);
        lines({{10, 1, 1}});
        stock(10, 5);
        messages.clear();
        EXPECT_EQ(generate(900, 7, window), c.result);
        EXPECT_EQ(delivery() != 0, c.result);
        std::string told;
        // All texts are joined, so an unexpected extra message fails the comparison as much as a
        // missing one.
        for (const auto& e : messages.entries()) told += e.text;
        EXPECT_EQ(told, c.message);
    }
}

TEST_F(GenerateDeliveryDb, AMandatoryFolioIsTheDeliveryModulesNext) {
    // The folio service reads the program's engine.
    struct EngineHandedOver {
        explicit EngineHandedOver(const rt::ObjectRef& e) { document::moduleState().EngineObject = rt::Variant(e); }
        ~EngineHandedOver() { document::moduleState().EngineObject = rt::Variant(); }
    } handed{eng};
    // Series E of module 901 has folio 4 in use in depot 7.
    exec("INSERT INTO engDocumentFolio (Serie, DepotID, ModuleID, OwnedBusinessEntityID) VALUES ('E', 0, 901, 0)");
    struct Case {
        const char* name;
        const char* mandatory;
        std::string folio;
    };
    // The folio in use is 4, so a mandatory folio gives E5. Otherwise the prefix P and folio 7
    // copied from the order stay.
    const Case cases[] = {
        {"mandatory", "-1", "E5"},
        {"not mandatory: the copied header's", "0", "P7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM docDocumentItem");
        exec("DELETE FROM docDocument");
        exec("DELETE FROM orgProductKardex");
        exec("DELETE FROM engModuleParameter WHERE ModuleID=901 AND ParameterKey='FolioMandatory'");
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (901, 'FolioMandatory', ?)",
             {rt::Variant(c.mandatory)});
        // This document has no source document, so delivery() does not mistake it for the new one.
        exec(
            "INSERT INTO docDocument (ModuleID, DocumentTypeID, DepotID, FolioPrefix, Folio) VALUES (901, 3, 7, 'E', "
            "'4')");
        order(900);
        lines({{10, 1, 1}});
        stock(10, 5);
        messages.clear();
        // On failure the last message shown to the user is printed, since the returned false does
        // not tell the reason.
        ASSERT_TRUE(generate(900)) << (messages.count() ? messages.last().title + ": " + messages.last().text : "");
        EXPECT_EQ(rt::CStr(scalar("SELECT FolioPrefix || Folio FROM docDocument WHERE DocumentID=?",
                                  {rt::Variant(delivery())})),
                  c.folio);
    }
}

TEST_F(GenerateDeliveryDb, StoredEvenWhenItsWindowCannotOpen) {
    // This program has no document window: opening the delivery fails after it is stored.
    document::moduleState().ModuleID = 900;
    order(900);
    lines({{10, 1, 1}});
    stock(10, 5);
    // The last argument asks for the window to be opened. The result is still true, because the
    // failed opening is only reported in a message and the stored delivery stays.
    EXPECT_TRUE(generate(900, 7, {}, true));
    EXPECT_GT(delivery(), 0);
    ASSERT_FALSE(messages.entries().empty());
    EXPECT_EQ(messages.entries().back().title, "Abrir entrega");
    EXPECT_EQ(document::moduleState().ModuleID, 900);  // the caller's module stays
    // The module state is shared by the whole program, so it is put back for the tests that
    // follow.
    document::moduleState().ModuleID = 0;
}

TEST_F(GenerateDeliveryDb, MassiveDeliveryStoresTheStatusItGot) {
    // Order 500 of module 900 (the current module is another) with 10 of product 10 to deliver,
    // only 6 in stock: the dialog lets 6 go, the order is partly delivered.
    document::moduleState().ModuleID = 31;
    order(900);
    // order() leaves the depot empty; here the order needs its own, as no depot is passed to
    // MassiveDelivery.
    exec("UPDATE docDocument SET DepotID=7 WHERE DocumentID=500");
    // The line goes into the table, unlike in the other tests: MassiveDelivery receives only the
    // order's id, so `items` is not used.
    exec(
        "INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity, UnitPrice, MustBeDelivered, LineNumber) VALUES "
        "(500, 10, 10, 2, -1, 1)");
    stock(10, 6);
    dialog->give = 6;
    // Queued before the call because the massive delivery asks for confirmation while it runs.
    messages.queueAnswer(ui::MsgResult::Yes);
    logistics::MassiveDelivery({}, "500");
    EXPECT_EQ(messages.entries().back().text, "1 documento generado");
    // The database assigned the order line's id, so it is looked up instead of being written as 1.
    EXPECT_EQ(deliveryLines(), "10x6@2>" + rt::CStr(scalar("SELECT DocumentItemID FROM docDocumentItem WHERE "
                                                           "DocumentID=500")));
    // With 6 of 10 delivered the order gets status 2, partly delivered.
    EXPECT_EQ(rt::CLng(scalar("SELECT StatusDeliveryID FROM docDocument WHERE DocumentID=500")), 2);
    // The order's module is 900, yet the caller's 31 must still be current afterwards.
    // MustRefreshList at -1 is the true value that marks the list for refreshing.
    EXPECT_EQ(document::moduleState().ModuleID, 31);
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
    // Both values outlive the fixture, so they are cleared for the next tests.
    document::moduleState().ModuleID = 0;
    document::moduleState().MustRefreshList = 0;
}

}  // namespace
