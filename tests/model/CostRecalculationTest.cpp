// The cost procedures run after a save: the import expenses spread over reception costs and
// carried to the documents made from them, and product costs recalculated through the engine with
// the question about vouchers.
#include <vector>

#include "ModelFixture.h"
#include "model/CostRecalculation.h"
#include "platform/engine/Recordset.h"
#include "platform/modules/AccountingLibrary.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace {

using Rows = std::vector<std::vector<double>>;

// Runs two cost procedures on a small database and reads the stored costs back. The import tests
// build documents tied to an import, call RecalcularReparticionGastosPedimento and compare the
// CostPrice of the lines. The product tests fill the kardex with purchases and sales, call
// RecalcularCostos for a sale and check product costs, shown messages and recorded voucher calls.
// Answers to questions and the voucher result are read during the call, so a test sets them
// beforehand.
class ImportExpenses : public ModelDb {
protected:
    // A document of the import (0: none) with one line per total.
    std::int32_t document(std::int16_t type, std::int16_t recipient, std::int32_t import, std::vector<double> totals,
                          std::int32_t source = 0, bool cancelled = false, double rate = 1, double discount = 0) {
        exec(
            "INSERT INTO docDocument (DocumentTypeID, DocRecipientID, Rate, DiscountGlobalPerc, SourceDocumentID, "
            "CancelledOn) VALUES (?, ?, ?, ?, ?, ?)",
            {rt::Variant(type), rt::Variant(recipient), rt::Variant(rate), rt::Variant(discount), rt::Variant(source),
             cancelled ? rt::Variant("2026-03-02 00:00:00") : rt::Variant::null()});
        // The id has to be read here, before the next insert changes what lastInsertId returns.
        const auto id = static_cast<std::int32_t>(db->lastInsertId());
        exec("INSERT INTO docDocumentExtra (DocumentID, ProductImportID) VALUES (?, ?)",
             {rt::Variant(id), rt::Variant(import)});
        // Product ids restart at 1 in each document, so the first line of an invoice and the first
        // line of its source reception hold the same product. The copying of costs by product
        // relies on this.
        std::int32_t product = 0;
        // Each line starts with a CostPrice of 9, a marker that shows later whether the procedure
        // wrote to the line.
        for (double total : totals)
            exec(
                "INSERT INTO docDocumentItem (DocumentID, ProductID, Total, DiscountPerc, CostPrice) VALUES (?, ?, ?, "
                "0, 9)",
                {rt::Variant(id), rt::Variant(++product), rt::Variant(total)});
        return id;
    }
    // Costs come back in the order the lines were inserted, so they can be compared by position
    // with the totals given to document().
    std::vector<double> costs(std::int32_t documentID) {
        std::vector<double> out;
        engine::RecordsetRef rs =
            db->GetRecordset("SELECT CostPrice FROM docDocumentItem WHERE DocumentID=? ORDER BY DocumentItemID",
                             {rt::Variant(documentID)});
        for (; !rs->eof(); rs->MoveNext()) out.push_back(rt::CDbl(rs->value(0)));
        return out;
    }
};

TEST_F(ImportExpenses, SpreadsTheLiveExpensesOverTheLiveReceptions) {
    const auto reception = document(3, 2, 1, {300, 100});
    const auto cancelledReception = document(3, 2, 1, {200}, 0, true);
    document(10, 2, 1, {600, 400});
    // A cancelled expense and the expenses of another import do not count.
    document(10, 2, 1, {500}, 0, true);
    // Import 2 has an expense and a reception of its own, but the call below names import 1, so
    // the reception of import 2 keeps its 9.
    document(10, 2, 2, {70});
    const auto otherReception = document(3, 2, 2, {50});
    // The supplier invoice made from the reception: its lines take the reception's cost by product.
    const auto invoice = document(5, 2, 0, {300, 100, 10}, reception);

    model::RecalcularReparticionGastosPedimento(1);
    EXPECT_EQ(costs(reception), (std::vector<double>{750, 250}));
    // The third invoice line is product 3, which the reception does not have, so there is no cost
    // to copy and the 9 stays.
    EXPECT_EQ(costs(invoice), (std::vector<double>{750, 250, 9}));
    EXPECT_EQ(costs(cancelledReception), (std::vector<double>{9}));
    EXPECT_EQ(costs(otherReception), (std::vector<double>{9}));
}

TEST_F(ImportExpenses, AmountsInNationalCurrencyAfterDiscounts) {
    // 100 at a rate of 2 less 50 %: 100; 300 at a rate of 1: 300. Expenses: 200 at a rate of 2.
    const auto a = document(3, 2, 1, {100}, 0, false, 2, 0.5);
    const auto b = document(3, 2, 1, {300});
    document(10, 2, 1, {200}, 0, false, 2);
    model::RecalcularReparticionGastosPedimento(1);
    // The expense comes to 200 x 2 = 400 and the receptions to 100 + 300 = 400. The ratio is 1, so
    // each line's cost equals its own amount in national currency.
    EXPECT_EQ(costs(a), (std::vector<double>{100}));
    EXPECT_EQ(costs(b), (std::vector<double>{300}));
}

TEST_F(ImportExpenses, WithoutExpensesTheCostsAreZero) {
    const auto reception = document(3, 2, 1, {300, 100});
    model::RecalcularReparticionGastosPedimento(1);
    // A spread of nothing is still written: the 9 of both lines is replaced by 0.
    EXPECT_EQ(costs(reception), (std::vector<double>{0, 0}));
    // Import 0 is no import: nothing changes.
    exec("UPDATE docDocumentItem SET CostPrice = 9");
    // The costs were set back to 9 first, since the zeros left by the previous call would hide a
    // second write of 0.
    model::RecalcularReparticionGastosPedimento(0);
    EXPECT_EQ(costs(reception), (std::vector<double>{9, 9}));
}

TEST_F(ImportExpenses, AFailureRollsBackItsWritesAndTheCallersSave) {
    const auto reception = document(3, 2, 1, {300, 100});
    document(10, 2, 1, {1000});
    const auto invoice = document(5, 2, 0, {300}, reception);
    // The trigger refuses cost updates on the invoice's lines and on no others, so the reception's
    // own update passes and the failure comes from carrying the cost over.
    exec("CREATE TRIGGER refuse BEFORE UPDATE OF CostPrice ON docDocumentItem WHEN NEW.DocumentID = " +
         std::to_string(invoice) + " BEGIN SELECT RAISE(ABORT, 'copia rechazada'); END");
    try {
        // The caller's transaction lives inside the try block. When the exception leaves the
        // block, commit has not run and the guard is destroyed before the catch body, so the
        // checks below see the state after the rollback.
        engine::Transaction save(*db);
        exec("UPDATE docDocument SET Title = 'guardado' WHERE DocumentID = ?", {rt::Variant(reception)});
        model::RecalcularReparticionGastosPedimento(1);
        save.commit();
        FAIL() << "the failure did not reach the caller";
    } catch (const rt::Error& e) {
        // The error names the procedure as its source and still carries the database's own text in
        // its description.
        EXPECT_EQ(e.source(), "RecalcularReparticionGastosPedimento");
        EXPECT_NE(e.description().find("copia rechazada"), std::string::npos);
    }
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(costs(reception), (std::vector<double>{9, 9}));
    // The documents are inserted without a title, so Null here means the caller's own update was
    // undone too.
    EXPECT_TRUE(scalar("SELECT Title FROM docDocument WHERE DocumentID = ?", {rt::Variant(reception)}).isNull());
}

// Messages with the transaction depth at the moment each one was shown.
class DepthRecorder : public ui::MessageRecorder {
public:
    // Takes the address of the fixture's shared_ptr and not the data layer it holds. The recorder
    // is built before SetUp runs, so the pointer is followed only when a message is shown.
    explicit DepthRecorder(const std::shared_ptr<engine::DataLayer>* db) : db_(db) {}
    ui::MsgResult show(const ui::MessageRequest& request) override {
        depths.push_back((*db_)->transactionDepth());
        return MessageRecorder::show(request);
    }
    std::vector<int> depths;

private:
    const std::shared_ptr<engine::DataLayer>* db_;
};

// The sale takes 2 hammers at 5 and 2 pliers at 4. The hammer's purchases average 6 while
// orgProduct still says 5, so recalculating the sale changes the hammer and leaves the pliers at
// 4.
class ProductCosts : public ModelDb {
protected:
    static constexpr std::int32_t SaleModule = 9050;
    static constexpr std::int32_t PurchaseModule = 9051;

    void SetUp() override {
        ModelDb::SetUp();
        accounting::registerAccountingLibrary();
        // Recorded calls and the voucher result are kept outside the fixture and outlive it, so
        // each test starts by resetting both.
        accounting::clearRecordedCalls();
        accounting::setVoucherResult(1);
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, 'CostAffectation', '1')",
             {rt::Variant(SaleModule)});
        exec(
            "INSERT INTO orgProduct (ProductID, ProductName, Unit, CostPrice) VALUES (1, 'Martillo', 'PZA', 5), "
            "(2, 'Pinzas', 'PZA', 4)");
        // Entries of the hammer: 10 at 5 and 10 at 7, an average of 6; the pliers: 3 at 4.
        const auto purchase = documentOf(PurchaseModule);
        // Purchase entries pass item 0 because no docDocumentItem row is made for them.
        kardex(purchase, 0, 1, 10, 5);
        kardex(purchase, 0, 1, 10, 7);
        kardex(purchase, 0, 2, 3, 4);
        sale = documentOf(SaleModule);
        saleLine(sale, 1, 5);
        saleLine(sale, 2, 4);
    }
    void TearDown() override {
        accounting::setVoucherResult(1);
        ModelDb::TearDown();
    }

    std::int32_t documentOf(std::int32_t module) {
        exec("INSERT INTO docDocument (ModuleID, Rate) VALUES (?, 1)", {rt::Variant(module)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    void kardex(std::int32_t documentID, std::int32_t itemID, std::int32_t product, double quantity, double cost) {
        exec(
            "INSERT INTO orgProductKardex (DocumentID, DocumentItemID, ProductID, DepotID, Quantity, UnitCost, "
            "Cancelled) VALUES (?, ?, ?, 1, ?, ?, 0)",
            {rt::Variant(documentID), rt::Variant(itemID), rt::Variant(product), rt::Variant(quantity),
             rt::Variant(cost)});
    }
    // A line of 2 taken out of stock at the given cost.
    void saleLine(std::int32_t documentID, std::int32_t product, double cost) {
        exec("INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity, CostPrice) VALUES (?, ?, 2, ?)",
             {rt::Variant(documentID), rt::Variant(product), rt::Variant(cost)});
        // Stock leaves as a negative quantity. The id of the line just inserted ties the movement
        // to that line, and it is read before kardex() inserts a row of its own.
        kardex(documentID, static_cast<std::int32_t>(db->lastInsertId()), product, -2, cost);
    }
    void voucher(std::int32_t documentID) {
        exec("INSERT INTO accPoliza (DocumentID) VALUES (?)", {rt::Variant(documentID)});
    }
    double productCost(std::int32_t product) {
        return rt::CDbl(scalar("SELECT CostPrice FROM orgProduct WHERE ProductID=?", {rt::Variant(product)}));
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : recorder.entries()) out.push_back(m.title + ": " + m.text);
        return out;
    }

    std::int32_t sale = 0;
    DepthRecorder recorder{&db};
    // Declared after recorder, so it is built later and destroyed earlier, and the reference it
    // holds stays valid for its whole life.
    ui::ScopedMessageService useRecorder{recorder};
};

TEST_F(ProductCosts, SettingOffOnlyMakesSureTheSettingsRowExists) {
    exec("UPDATE engParameter SET Value = '0' WHERE [Key] = 'RecalcularCostos'");
    model::RecalcularCostos(sale);
    // The kardex average is 6, so a cost still at 5 shows that no recalculation took place.
    EXPECT_EQ(productCost(1), 5);
    EXPECT_TRUE(texts().empty());
}

TEST_F(ProductCosts, TheSettingsRowIsAddedSwitchedOn) {
    exec("DELETE FROM engParameter WHERE [Key] = 'RecalcularCostos'");
    model::RecalcularCostos(sale);
    EXPECT_EQ(rt::CStr(scalar("SELECT Value FROM engParameter WHERE [Key]='RecalcularCostos'")), "1");
    // The row is added with "1" and takes effect in the same call: the cost is already 6.
    EXPECT_EQ(productCost(1), 6);
}

TEST_F(ProductCosts, ModulesWithoutCostAffectationAreNotRecalculated) {
    exec("UPDATE engModuleParameter SET Value = '0' WHERE ModuleID = ?", {rt::Variant(SaleModule)});
    model::RecalcularCostos(sale);
    // Three ways to be passed over are tried in turn: the parameter set to 0, the parameter row
    // missing, and a document id that does not exist.
    exec("DELETE FROM engModuleParameter WHERE ModuleID = ?", {rt::Variant(SaleModule)});
    model::RecalcularCostos(sale);
    model::RecalcularCostos(9999);
    EXPECT_EQ(productCost(1), 5);
    EXPECT_TRUE(texts().empty());
}

TEST_F(ProductCosts, AnUnchangedCostIsNotWritten) {
    exec("CREATE TABLE costWrites (ProductID INTEGER)");
    // An AFTER UPDATE trigger fires even when the new values equal the old ones, so it also
    // catches a needless write that a comparison of costs would miss.
    exec(
        "CREATE TRIGGER countCostWrites AFTER UPDATE ON orgProduct BEGIN INSERT INTO costWrites VALUES "
        "(NEW.ProductID); END");
    model::RecalcularCostos(sale);
    EXPECT_EQ(productCost(1), 6);
    EXPECT_EQ(rt::CLng(scalar("SELECT Count(*) FROM costWrites WHERE ProductID = 2")), 0);
    EXPECT_EQ(rt::CLng(scalar("SELECT Count(*) FROM costWrites WHERE ProductID = 1")), 1);
    // The hammer's line changed cost (5 -> 6): its document is reported, without vouchers.
    EXPECT_EQ(
        texts(),
        (std::vector<std::string>{"Costos: Algunos costos fueron recalculados sin implicación en la contabilidad"}));
    EXPECT_EQ(recorder.depths, (std::vector<int>{0}));
}

TEST_F(ProductCosts, VouchersWithoutTheRecalculationDefaultAreOnlyReported) {
    voucher(sale);
    model::RecalcularCostos(sale);
    // The sale has a voucher, so the text drops the words about no effect on accounting.
    // AccountingRecalcCosts has not been switched on, so no question follows.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Costos: Algunos costos fueron recalculados"}));
    EXPECT_TRUE(accounting::recordedCalls().empty());
}

TEST_F(ProductCosts, DecliningTheQuestionLeavesTheVouchers) {
    voucher(sale);
    exec("UPDATE engParameter SET Value = '1' WHERE [Key] = 'AccountingRecalcCosts'");
    // The answer is queued before the call because the question is asked, and answered, inside
    // RecalcularCostos.
    recorder.queueAnswer(ui::MsgResult::No);
    model::RecalcularCostos(sale);
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_EQ(recorder.last().buttons, ui::MsgButtons::YesNo);
    EXPECT_EQ(recorder.last().icon, ui::MsgIcon::Question);
    EXPECT_EQ(
        recorder.last().text,
        "Algunos costos fueron recalculados e implican un cambio en pólizas.\n¿Desea realizar los cambios ahora?");
    EXPECT_TRUE(accounting::recordedCalls().empty());
    // The costs were committed before the question.
    EXPECT_EQ(recorder.depths, (std::vector<int>{0}));
    // Declining concerns the vouchers alone; the new cost of 6 stays.
    EXPECT_EQ(productCost(1), 6);
}

struct VoucherCase {
    const char* name;
    int documents;  // sales with vouchers whose costs change
    // What the accounting library is set to return for each document; the closing message shows
    // the sum of these results.
    std::int32_t perDocument;
    std::vector<std::string> after;  // messages after the question
};

class VoucherRebuild : public ProductCosts, public ::testing::WithParamInterface<VoucherCase> {};

TEST_P(VoucherRebuild, RebuildsEachDocumentOnce) {
    const VoucherCase& c = GetParam();
    exec("UPDATE engParameter SET Value = '1' WHERE [Key] = 'AccountingRecalcCosts'");
    // One entry comes before the document calls, and it appears once however many documents
    // follow.
    std::vector<std::string> calls{"BaltrumLib = BaltrumLib"};
    std::int32_t other = 0;
    voucher(sale);
    calls.push_back("CrearPolizasDocumento(" + std::to_string(sale) + ")");
    if (c.documents > 1) {
        other = documentOf(SaleModule);
        // The second sale also took hammers at 5, so its line changes to 6 as well. It is rebuilt
        // although only the first sale is passed to RecalcularCostos.
        saleLine(other, 1, 5);
        voucher(other);
        calls.push_back("CrearPolizasDocumento(" + std::to_string(other) + ")");
    }
    accounting::setVoucherResult(c.perDocument);
    recorder.queueAnswer(ui::MsgResult::Yes);
    model::RecalcularCostos(sale);
    EXPECT_EQ(accounting::recordedCalls(), calls);
    std::vector<std::string> shown = texts();
    ASSERT_GE(shown.size(), 1u);
    // The first message is the question, whose text another test checks; what remains are the
    // messages that follow it.
    shown.erase(shown.begin());
    EXPECT_EQ(shown, c.after);
    for (int depth : recorder.depths) EXPECT_EQ(depth, 0);
}

// The sums behind the texts are 1 x 1 = 1 in the singular, 2 x 1 = 2 in the plural, and 1 x 0 = 0,
// which shows no closing message.
INSTANTIATE_TEST_SUITE_P(Answers, VoucherRebuild,
                         ::testing::Values(VoucherCase{"One", 1, 1, {"Pólizas: 1 póliza recalculada"}},
                                           VoucherCase{"Two", 2, 1, {"Pólizas: 2 pólizas recalculadas"}},
                                           VoucherCase{"None", 1, 0, {}}),
                         [](const ::testing::TestParamInfo<VoucherCase>& info) { return info.param.name; });

}  // namespace
