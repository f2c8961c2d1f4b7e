// The account statement sheet checked cell by cell, without a file: the blocks, the column rule,
// the running and per-row balances, the payment status and the unapplied payments.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "finance/StatementSheet.h"
#include "model/clsDocuments.h"
#include "runtime/Convert.h"

namespace {

using finance::StatementSheet;
using office::SheetModel;

// Builds account statements from rows in memory and checks the resulting sheet model cell by cell.
// Short row descriptions become document records, StatementSheet lays them out, and small readers
// fetch a number, a text or the row of a label. The first block has its heading in row 4, its
// opening balance in row 5 and its movements from row 6, with amounts in columns F, G and H (6, 7
// and 8). Building also writes the payment status back to the records, so some checks read the
// list and not the sheet.
struct StmtRow {
    const char* type;
    const char* party;
    double cargo = 0;
    double abono = 0;
    std::int32_t altID = 0;
    double total = 0, paid = 0, balance = 0;
    const char* module = "Factura";
};

void stmtFill(model::clsDocuments& list, const std::vector<StmtRow>& rows) {
    for (const StmtRow& r : rows) {
        std::string key = "IDNew";
        auto d = list.Add(key);
        d->TransactionType = r.type;
        d->OfficialName = r.party;
        d->Cargo = r.cargo;
        d->Abono = r.abono;
        d->AltID = r.altID;
        d->Total = r.total;
        d->Paid = r.paid;
        d->Balance = r.balance;
        d->ModuleName = r.module;
        // Prefix and folio together give the "F1" that the progress text is expected to show.
        d->FolioPrefix = "F";
        d->Folio = "1";
        d->Rate = 1;
        d->DateDocument = rt::Variant("2026-03-01 00:00:00");
    }
}

// The value of a cell as the test reads it: the number, or NaN for a text or no cell.
double num(const SheetModel& s, std::uint32_t row, std::uint32_t col) {
    const SheetModel::Cell* c = s.find(row, col);
    // A missing cell or one that is not a number reads -999999, an amount no test expects, so it
    // cannot pass for a written 0.
    return c && c->kind == SheetModel::Kind::Number ? c->number : -999999;
}
std::string txt(const SheetModel& s, std::uint32_t row, std::uint32_t col) {
    const SheetModel::Cell* c = s.find(row, col);
    return c && c->kind == SheetModel::Kind::Text ? c->text : "<none>";
}
// The row whose column C reads `text`, from `from` on; 0 when none.
std::uint32_t rowOf(const SheetModel& s, const std::string& text, std::uint32_t from = 1) {
    std::uint32_t found = 0;
    s.forEach([&](std::uint32_t row, std::uint32_t col, const SheetModel::Cell& cell) {
        // The walk goes on after a match, so the test on `found` keeps the first one visited.
        // Sheet rows start at 1, which leaves 0 free to mean none.
        if (!found && row >= from && col == 3 && cell.kind == SheetModel::Kind::Text && cell.text == text) found = row;
    });
    return found;
}

// Opens at 500 - 200 = 300, adds a charge of 1000 and takes off a payment of 300, so the block
// closes at 1000.
const std::vector<StmtRow> kOneBlock = {
    {"INIT", "Cliente Tres", 500, 200},
    {"DETALLE", "Cliente Tres", 1000, 0, 0, 1000, 0, 1000},
    {"PAGO", "Cliente Tres", 0, 300, 0, 0, 0, 0, "Cobro"},
};

}  // namespace

TEST(StatementSheet, BlockAmountsByKindAndLayout) {
    struct Case {
        const char* tipo;
        bool byDocument;
        double openF, openG, docF, payG, totalF, totalG, docH, payH;
    };
    // Column H counts Cargo as plus whatever the kind; the supplier kind swaps F and G.
    const Case cases[] = {
        {"Cliente", false, 500, 200, 1000, 300, 1500, 500, 1300, 1000},
        {"Proveedor", false, 200, 500, -1, -1, 500, 1500, 1300, 1000},
        {"Cliente", true, 500, 200, 1000, 300, 1500, 500, 1000, -300},
        {"cliente", false, 200, 500, -1, -1, 500, 1500, 1300, 1000},  // compared exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tipo) + (c.byDocument ? " por documento" : " por fecha"));
        model::clsDocuments rows;
        stmtFill(rows, kOneBlock);
        StatementSheet sheet(c.tipo, "Estado de cuenta", c.byDocument);
        ASSERT_TRUE(sheet.build(rows));
        const SheetModel& s = sheet.sheet();
        EXPECT_EQ(txt(s, 4, 1), std::string(c.tipo) + ":");
        EXPECT_EQ(txt(s, 4, 3), "Cliente Tres");
        const std::uint32_t o = rowOf(s, "Saldo Inicial:");
        // Asserted because the cells read below depend on this row.
        ASSERT_EQ(o, 5u);
        EXPECT_EQ(num(s, o, 6), c.openF);
        EXPECT_EQ(num(s, o, 7), c.openG);
        // 500 - 200 in both layouts, even where the two amounts have changed columns.
        EXPECT_EQ(num(s, o, 8), 300);
        // Document row 6: its charge in F for customers, G for suppliers; the other cell empty.
        const bool cust = std::string(c.tipo) == "Cliente";
        // The customer layout needs the exact word "Cliente"; "cliente" is laid out like a
        // supplier.
        EXPECT_EQ(num(s, 6, cust ? 6 : 7), 1000);
        EXPECT_EQ(txt(s, 6, cust ? 7 : 6), "");
        // By date H is a running balance: 300 + 1000 = 1300, then 1300 - 300 = 1000 on the payment
        // row. By document it is the row's own balance: 1000, then -300.
        EXPECT_EQ(num(s, 6, 8), c.docH);
        EXPECT_EQ(num(s, 7, cust ? 7 : 6), 300);
        EXPECT_EQ(num(s, 7, 8), c.payH);
        // The whole text is compared, trailing blank included, so this does not stop at "Total
        // General: ".
        const std::uint32_t t = rowOf(s, "Total: ");
        ASSERT_EQ(t, 8u);
        // The opening amounts count in the totals: 500 + 1000 = 1500 and 200 + 300 = 500, in
        // swapped columns for the supplier layout.
        EXPECT_EQ(num(s, t, 6), c.totalF);
        EXPECT_EQ(num(s, t, 7), c.totalG);
        // 1500 - 500 = 1000 whichever way the rows above show their balance.
        EXPECT_EQ(num(s, t, 8), 1000);
        const std::uint32_t g = rowOf(s, "Total General: ");
        ASSERT_EQ(g, 10u);
        EXPECT_EQ(num(s, g, 8), 1000);
        EXPECT_EQ(SheetModel::formatOf(s.find(t, 8)->style), "#,##0.00");
        EXPECT_EQ(s.find(g, 8)->style.fill, StatementSheet::kGrandTotal);
    }
}

TEST(StatementSheet, PaymentStatusIsWrittenBackWithItsColours) {
    struct Case {
        double total, paid, balance;
        std::int16_t status;
        const char* text;
        std::int32_t fill, font;
    };
    // The last case has nothing paid and would read "Sin Pago" if the paid amount were tested
    // before the balance. Its balance of 0.005 counts as settled, so it reads "Pagado".
    const Case cases[] = {
        {100, 100, 0, 1, "Pagado", StatementSheet::kPaidGreen, -1},
        {100, 0, 100, 3, "Sin Pago", StatementSheet::kRed, StatementSheet::kWhite},
        {100, 40, 60, 2, "Parcial", StatementSheet::kPartialOrange, -1},
        {100, 150, -50, 4, "Pagado de más", StatementSheet::kRed, StatementSheet::kWhite},
        {100, 0, 0.005, 1, "Pagado", StatementSheet::kPaidGreen, -1},  // the balance is tested first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        model::clsDocuments rows;
        stmtFill(rows, {{"DETALLE", "Cliente Tres", c.total, 0, 0, c.total, c.paid, c.balance}});
        // A status no case expects, so a match afterwards proves that building overwrote it.
        rows.Item(rt::Variant(1))->StatusPaidID = 9;
        StatementSheet sheet("Cliente", "T", false);
        ASSERT_TRUE(sheet.build(rows));
        EXPECT_EQ(rows.Item(rt::Variant(1))->StatusPaidID, c.status);
        const SheetModel::Cell* l = sheet.sheet().find(6, 12);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text, c.text);
        EXPECT_EQ(l->style.fill, c.fill);
        // White text goes with the red fills; the green and orange ones expect -1.
        EXPECT_EQ(l->style.fontColour, c.font);
        EXPECT_TRUE(l->style.bold && l->style.left && l->style.top && l->style.right && l->style.bottom);
        EXPECT_EQ(sheet.sheet().find(6, 11)->kind, SheetModel::Kind::Date);
    }
}

TEST(StatementSheet, UnappliedPaymentsByDocumentReadNoAsociadoOnCream) {
    model::clsDocuments rows;
    // The two payments differ in AltID: with 0 the payment counts as unapplied and is marked, with
    // 77 it is not.
    stmtFill(rows, {{"PAGO", "Cliente Tres", 0, 300, 0, 0, 0, 0, "Cobro"},
                    {"PAGO", "Cliente Tres", 0, 100, 77, 0, 0, 0, "Cobro"},
                    {"DETALLE", "Cliente Tres", 50, 0, 0, 50, 0, 50}});
    StatementSheet byDocument("Cliente", "T", true);
    ASSERT_TRUE(byDocument.build(rows));
    const SheetModel& s = byDocument.sheet();
    EXPECT_EQ(txt(s, 6, 3), "Cobro NO ASOCIADO");
    // The fill must cover the full width, A to P, so a cell has to exist in each of the 16
    // columns.
    for (std::uint32_t col = 1; col <= 16; ++col) EXPECT_EQ(s.find(6, col)->style.fill, StatementSheet::kCream);
    EXPECT_EQ(txt(s, 7, 3), "Cobro");
    EXPECT_EQ(s.find(7, 16)->style.fill, StatementSheet::kWhite);
    EXPECT_EQ(txt(s, 8, 3), "Factura");
    EXPECT_EQ(s.find(8, 1)->style.fill, StatementSheet::kDocumentFill);

    // By date nothing is marked.
    StatementSheet byDate("Cliente", "T", false);
    ASSERT_TRUE(byDate.build(rows));
    EXPECT_EQ(txt(byDate.sheet(), 6, 3), "Cobro");
    EXPECT_EQ(byDate.sheet().find(6, 1)->style.fill, StatementSheet::kWhite);
}

TEST(StatementSheet, BlocksFollowRunsOfOneParty) {
    model::clsDocuments rows;
    // Cliente Tres comes back after Cliente Cuatro. Rows are not gathered by party: a change of
    // name closes the block, so this makes three blocks and not two.
    stmtFill(rows, {{"DETALLE", "Cliente Tres", 100, 0, 0, 100, 0, 100},
                    {"INIT", "Cliente Cuatro", 40, 0},
                    {"DETALLE", "Cliente Cuatro", 60, 0, 0, 60, 0, 60},
                    {"PAGO", "Cliente Tres", 0, 30}});
    StatementSheet sheet("Cliente", "T", false);
    ASSERT_TRUE(sheet.build(rows));
    const SheetModel& s = sheet.sheet();
    // A block not starting with "INIT" opens at zero, written as 0.
    EXPECT_EQ(num(s, 5, 6), 0);
    EXPECT_EQ(num(s, 5, 7), 0);
    EXPECT_EQ(num(s, 5, 8), 0);
    // Three blocks: Cliente Tres twice, each with its heading and totals.
    std::vector<std::uint32_t> headings;
    s.forEach([&](std::uint32_t row, std::uint32_t col, const SheetModel::Cell& cell) {
        // Bold in column C marks the heading of a block; movement rows show the module's name
        // there.
        if (col == 3 && cell.text == "Cliente Tres" && cell.style.bold) headings.push_back(row);
    });
    EXPECT_EQ(headings.size(), 2u);
    // The search resumes one row below the last match and ends when rowOf returns 0.
    std::uint32_t t = 0, count = 0;
    while ((t = rowOf(s, "Total: ", t + 1)) != 0) ++count;
    EXPECT_EQ(count, 3u);
    const std::uint32_t g = rowOf(s, "Total General: ");
    // 100 + 40 + 60 = 200, which includes Cliente Cuatro's opening 40. Less the 30 paid, the
    // balance is 170.
    EXPECT_EQ(num(s, g, 6), 200);
    EXPECT_EQ(num(s, g, 7), 30);
    EXPECT_EQ(num(s, g, 8), 170);
    EXPECT_EQ(s.merges().front().col2, 16u);
    EXPECT_EQ(s.frozenRows(), 2u);
}

TEST(StatementSheet, ACancelStopsBeforeTheRowAnnounced) {
    model::clsDocuments rows;
    stmtFill(rows, kOneBlock);
    std::vector<std::string> texts;
    StatementSheet sheet("Cliente", "T", false);
    // The callback runs before its row is written, and returning true stops the build. Stopping at
    // position 3 therefore leaves three texts but only two rows, and build returns false.
    EXPECT_FALSE(sheet.build(rows, [&](const std::string& text, std::int32_t position) {
        texts.push_back(text);
        return position == 3;
    }));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "1 de 3: Cliente Tres No.F1");
    const SheetModel& s = sheet.sheet();
    EXPECT_EQ(num(s, 6, 6), 1000);       // the document was written
    EXPECT_EQ(s.find(7, 3), nullptr);    // the payment was not
    EXPECT_EQ(rowOf(s, "Total: "), 0u);  // nor the block's total
    EXPECT_EQ(rowOf(s, "Total General: "), 0u);
}

TEST(StatementSheet, FittedWidthsSkipMergedTextsAndStopAtColumnL) {
    model::clsDocuments rows;
    // The party's name is short on purpose, so that the labels and not the name decide the widths.
    stmtFill(rows, {{"INIT", "Al", 10}, {"DETALLE", "Al", 100, 0, 0, 100, 0, 100}});
    StatementSheet sheet("Cliente", "Estado de cuenta Cliente: ", false);
    ASSERT_TRUE(sheet.build(rows));
    const SheetModel& s = sheet.sheet();
    // A width is the number of characters, scaled by font size over 11 and by 1.1 for bold, plus
    // 2. "Cliente:" gives 8 x 14 / 11 x 1.1 + 2 = 13.2 and "Saldo Inicial:" gives 14 x 1.1 + 2 =
    // 17.4. Counting the 15 characters of "Total General: " would make column C 18.5.
    const auto widths = s.columnWidths();
    ASSERT_EQ(widths.size(), 12u);
    EXPECT_EQ(widths.begin()->first, 1u);
    EXPECT_EQ(widths.rbegin()->first, 12u);
    // A: the bold heading "Cliente:" at size 14, not the title merged over A1:P1.
    EXPECT_DOUBLE_EQ(widths.at(1), 8 * (14.0 / 11.0) * 1.1 + 2);
    // C: the bold "Saldo Inicial:", not "Total General: " merged over C:E.
    EXPECT_DOUBLE_EQ(widths.at(3), 14 * 1.1 + 2);
    const std::uint32_t g = rowOf(s, "Total General: ");
    // mergeAt answers for the first cell of a merge, C here, and gives null for D, which lies
    // inside it. inWideMerge answers for a covered cell such as E, and F is already outside.
    ASSERT_NE(s.mergeAt(g, 3), nullptr);
    EXPECT_EQ(s.mergeAt(g, 3)->col2, 5u);
    EXPECT_EQ(s.mergeAt(g, 4), nullptr);
    EXPECT_TRUE(s.inWideMerge(g, 5));
    EXPECT_FALSE(s.inWideMerge(g, 6));
    ASSERT_NE(s.mergeAt(1, 1), nullptr);
    EXPECT_EQ(s.mergeAt(1, 1)->col2, 16u);
}
