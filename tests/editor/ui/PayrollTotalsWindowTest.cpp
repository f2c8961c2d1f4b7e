// A payroll receipt's totals in the editor: net pay, deductions split by their payroll type's
// factor, amounts in the national currency; the overtime grid's Total and the deletion questions
// of the overtime and disability grids.
#include <gtest/gtest.h>

#include <vector>

#include "EditorWindowTest.h"
#include "WindowTestSupport.h"
#include "editor/ui/ucGeneral.h"
#include "model/clsDocumentItem.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/UnboundGrid.h"

namespace {

struct PayrollLine {
    const char* type;
    std::int16_t typeID;
    double exento, gravado;
};

class PayrollTotals : public editortest::EditorWindow {
protected:
    void SetUp() override {
        EditorWindow::SetUp();
        // Payroll types: 901 a perception; deductions 902 (factor 0), 903 (1), 904 (2); 999 has no row.
        exec(
            "INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, Custom2) VALUES "
            "('PayrollType', 901, 'P001 Sueldo', NULL), ('PayrollType', 902, 'D002 ISR', '0'), "
            "('PayrollType', 903, 'D004 Otros', '1'), ('PayrollType', 904, 'D006 Doble', '2')");
    }
    std::string money(double amount) { return eng->FormatCurrency(amount, 3); }
    // Document 7's three lines become the receipt's lines.
    editor::ucGeneral& receipt(const std::vector<PayrollLine>& lines) {
        editor::ucGeneral& p = open(7);
        for (int r = 1; r <= 3; ++r) {
            model::clsDocumentItem& line = *p.items().line(r);
            const PayrollLine l = lines.at(static_cast<std::size_t>(r - 1));
            line.PayrollType = l.type;
            line.PayrollTypeID = l.typeID;
            line.Exento = l.exento;
            line.Gravado = l.gravado;
        }
        return p;
    }
    bool told(const std::string& title) const {
        for (const auto& e : messages.entries())
            if (e.title == title) return true;
        return false;
    }
};

TEST_F(PayrollTotals, NetPayAndTheDeductionsSplitByTheirFactor) {
    struct Case {
        const char* name;
        std::vector<PayrollLine> lines;
        double net, discounts, retentions;
    };
    const std::vector<Case> cases{
        // 234.505 is 234.51; an empty type counts as a perception; the net pay keeps its
        // thousands (a currency text read back would not).
        {"perceptions only", {{"P001", 901, 1000, 0}, {"P001", 901, 234.505, 0}, {"", 0, 0, 20}}, 1254.51, 0, 0},
        {"factors 0 and 1", {{"P001", 901, 1000, 0}, {"D002", 902, 0, 100}, {"D004", 903, 30, 0}}, 870, 30, 100},
        // Deductions above the perceptions: a negative net pay.
        {"negative net pay", {{"P001", 901, 1000, 0}, {"D002", 902, 0, 1234.56}, {"", 0, 0, 0}}, -234.56, 0, 1234.56},
        {"factor 2 and no catalogue row",
         {{"P001", 901, 500, 0}, {"D006", 904, 0, 10}, {"D099", 999, 5, 0}},
         485,
         20,
         5},
    };
    // The receipt is in another currency: its amounts are shown in the national one.
    const std::int32_t other =
        rt::CLng(db->ExecuteScalar("SELECT Min(CurrencyID) FROM engRefCurrency WHERE CurrencyID <> 3"));
    exec("UPDATE docDocument SET CurrencyID = ? WHERE DocumentID = 7", {rt::Variant(other)});
    // The national currency written after the digits, as "1,254.51 M.N.".
    exec("UPDATE engRefCurrency SET Symbol = 'M.N.', Alignment = 'R' WHERE CurrencyID = 3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor::ucGeneral& p = receipt(c.lines);
        p.state().Paid = 100;
        p.UpdateTotalPayroll(true);
        EXPECT_NEAR(p.state().SubTotal, c.net, 1e-9);
        EXPECT_NEAR(p.state().Total, c.net, 1e-9);
        EXPECT_NEAR(p.state().PayrollDiscountTotal, c.discounts, 1e-9);
        EXPECT_NEAR(p.state().PayrollRetentionTotal, c.retentions, 1e-9);
        EXPECT_EQ(text(p, "lblTotal"), money(c.net));
        EXPECT_EQ(text(p, "lblSubTotal"), money(c.net));
        EXPECT_EQ(text(p, "lblTax"), money(0));
        EXPECT_NEAR(p.state().Balance, c.net - 100, 1e-9);
        // The payment status follows the paid amount even with the "Payment" parameter off.
        EXPECT_EQ(p.state().StatusPaid, eng->GetStatusPaidID(c.net, 100));
        EXPECT_NE(p.state().StatusPaid, 0);
        closeWindow(*current());
    }
}

TEST_F(PayrollTotals, AFailedCatalogueLookupIsShownAndEndsTheRun) {
    editor::ucGeneral& p = receipt({{"P001", 901, 1000, 0}, {"D002", 902, 0, 100}, {"D004", 903, 30, 0}});
    p.UpdateTotalPayroll(true);
    ASSERT_NEAR(p.state().Total, 870, 1e-9);
    exec("DROP TABLE engRefCombo");
    p.items().line(2)->Gravado = 300;
    p.UpdateTotalPayroll(true);
    EXPECT_TRUE(told("UpdateTotalPayroll"));
    EXPECT_NEAR(p.state().Total, 870, 1e-9);
    EXPECT_NEAR(p.state().PayrollRetentionTotal, 100, 1e-9);
}

class OvertimeGrid : public PayrollTotals {
protected:
    // The overtime grid over one overtime row of the receipt: 100 x 2 hours x 3 days = 600.
    ui::UnboundGrid& overtime(editor::ucGeneral& p) {
        auto* g = static_cast<ui::UnboundGrid*>(p.control("jgdItemsHorasExtra"));
        model::clsPayrollItemHorasExtras& list = p.payroll().HorasExtras();
        list.Clear();
        std::string key = "IDNew";
        row = list.Add(key);
        row->MontoUnitario = 100;
        row->TipoHoras = "Dobles";
        row->Horas = 2;
        row->Dias = 3;
        row->Total = 600;
        g->setItemCount(list.Count());
        g->setRow(1);
        return *g;
    }
    // Types into a cell of the first row as the user does: the cell, then the grid's notice.
    static void type(ui::UnboundGrid& g, const char* key, const rt::Variant& value) {
        const int col = g.columnIndex(QString::fromUtf8(key));
        g.setValue(col, value);
        emit g.ColumnUpdated(col);
        g.Update();
    }
    std::shared_ptr<model::clsPayrollItemHorasExtra> row;
};

TEST_F(OvertimeGrid, TheRowsTotalFollowsAnEditOfEachFactor) {
    struct Edit {
        const char* column;
        rt::Variant value;
        double total;
    };
    editor::ucGeneral& p = receipt({{"P001", 901, 1000, 0}, {"P001", 901, 0, 0}, {"P001", 901, 0, 0}});
    ui::UnboundGrid& g = overtime(p);
    const int total = g.columnIndex("Total");
    for (const Edit& e : {Edit{"MontoUnitario", rt::Variant(50.0), 300}, Edit{"Horas", rt::Variant(4.0), 600},
                          Edit{"Dias", rt::Variant(1.0), 200}, Edit{"TipoHoras", rt::Variant("Triples"), 200}}) {
        SCOPED_TRACE(e.column);
        g.setValue(total, rt::Variant(-1.0));
        type(g, e.column, e.value);
        EXPECT_DOUBLE_EQ(row->Total, e.total);
    }
    EXPECT_NEAR(p.state().Total, 1000, 1e-9);
}

TEST_F(OvertimeGrid, TextThatIsNotANumberIsRefusedAndChangesNothing) {
    editor::ucGeneral& p = receipt({{"P001", 901, 1000, 0}, {"P001", 901, 0, 0}, {"P001", 901, 0, 0}});
    ui::UnboundGrid& g = overtime(p);
    p.UpdateTotalPayroll(true);
    for (const char* column : {"Horas", "Dias", "MontoUnitario"})
        for (const char* typed : {"abc", "1e400"}) {
            SCOPED_TRACE(std::string(column) + " " + typed);
            messages.clear();
            const rt::Variant kept = g.Value(g.columnIndex(column));
            p.items().line(2)->Exento = 55;  // a recomputation would show it
            type(g, column, rt::Variant(typed));
            EXPECT_TRUE(told("Horas extra"));
            EXPECT_DOUBLE_EQ(row->Total, 600);
            EXPECT_NEAR(p.state().Total, 1000, 1e-9);
            g.setValue(g.columnIndex(column), kept);
            p.items().line(2)->Exento = 0;
        }
}

TEST_F(OvertimeGrid, NoToTheDeletionKeepsTheRowYesDeletesItAndRecomputes) {
    editor::ucGeneral& p = receipt({{"P001", 901, 1000, 0}, {"P001", 901, 0, 0}, {"P001", 901, 0, 0}});
    ui::UnboundGrid& g = overtime(p);
    p.items().line(2)->Exento = 10;
    messages.queueAnswer(ui::MsgResult::No);
    g.Delete();
    EXPECT_EQ(p.payroll().HorasExtras().Count(), 1);
    EXPECT_TRUE(told("Suprimir hora extra"));
    messages.queueAnswer(ui::MsgResult::Yes);
    g.Delete();
    EXPECT_EQ(p.payroll().HorasExtras().Count(), 0);
    EXPECT_NEAR(p.state().Total, 1010, 1e-9);
}

TEST_F(PayrollTotals, TheDisabilityGridAsksItsOwnQuestion) {
    editor::ucGeneral& p = open(7);
    auto* g = static_cast<ui::UnboundGrid*>(p.control("jgdItemsIncapacidades"));
    bool cancel = false;
    messages.queueAnswer(ui::MsgResult::No);
    emit g->BeforeDelete(cancel);
    EXPECT_TRUE(cancel);
    EXPECT_TRUE(told("Suprimir Incapacidad"));
    cancel = false;
    messages.queueAnswer(ui::MsgResult::Yes);
    emit g->BeforeDelete(cancel);
    EXPECT_FALSE(cancel);
}

}  // namespace
