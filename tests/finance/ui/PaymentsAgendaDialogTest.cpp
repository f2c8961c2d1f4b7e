// The payment agenda dialog under the offscreen platform, opened the way the document editor
// opens it: the editor's agenda is copied in, the term list filled, the dialog shown; after OK
// the editor takes a changed agenda back. The tests type into the real grid and click the real
// buttons, then read the editor's agenda.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <ostream>
#include <string>
#include <vector>

#include "../FinanceFixture.h"
#include "finance/PaymentAgendaCopy.h"
#include "finance/clsDocumentPaymentAgendas.h"
#include "finance/ui/frmPaymentsAgenda.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Format.h"

using finance::clsDocumentPaymentAgendas;
using finance::frmPaymentsAgenda;

namespace {

// Grid columns are counted from 1, as value(row, col) takes them; goTo subtracts 1 for the Qt
// model's indexes.
constexpr int kDate = 3;
constexpr int kPerc = 4;
constexpr int kAmount = 5;
constexpr int kPartiality = 6;

// A test gives the editor an agenda, calls open(), acts on the grid or the buttons, and reads own
// after clickOk() or takeBack(). The dialog works on a copy, so own changes only through
// takeBack().
class AgendaDialog : public FinanceDb {
protected:
    void SetUp() override {
        FinanceDb::SetUp();
        // The three percentages add up to exactly 100, the last one carrying the odd hundredth. A
        // document of 1000 therefore splits into 333.30, 333.30 and 333.40, the figures several
        // tests expect.
        threeTerm = term({{1, 3, 33.33}, {2, 3, 33.33}, {3, 3, 33.34}}, false, false, false, 1, "Tres meses");
    }

    // The editor's agenda: rows of (percentage, amount[, interest]).
    struct Given {
        double perc, amount, interest = 0;
    };
    void editorRows(const std::vector<Given>& rows) {
        // A new object replaces the old agenda, so rows of an earlier call never linger and a
        // pointer saved before the call still sees its own rows.
        own = std::make_shared<clsDocumentPaymentAgendas>();
        int n = 0;
        for (const Given& g : rows) {
            std::string key = "ID" + std::to_string(++n);
            auto r = own->Add(key);
            r->DocumentPaymentAgendaID = n;
            // Row n falls on day n of February 2024. These dates differ from the dialog's proposed
            // 2024-01-20, so a test can tell an original row from one taken in on OK.
            r->DatePayment = rt::Variant::date(date(2024, 2, n));
            r->TotalPerc = g.perc;
            r->Amount = g.amount;
            r->InterestAmount = g.interest;
            r->Total = g.amount + g.interest;
            r->PartialityNumber = static_cast<std::int16_t>(n);
        }
    }

    // Steps 1 to 5 of the editor's use; the dialog is then shown (modeless, so the test can act).
    // Without `recalcOnMismatch` the editor's recalculation of step 5 is left out, so that the
    // dialog holds the rows as edits by hand leave them when OK is pressed.
    void open(double total = 1000, int selectedTerm = 1, bool recalcOnMismatch = true) {
        dlg = std::make_unique<frmPaymentsAgenda>();
        dlg->Total = total;
        dlg->DateDocument = rt::Variant("2024-01-10");
        // While the flag is false the dialog is being filled. Choosing a term in the list at this
        // stage leaves the copied rows alone, whereas the same setListIndex() call after open()
        // replaces them with the term's rows.
        dlg->DataLoaded = false;
        dlg->DatePayment = rt::Variant("2024-01-20");
        if (!dlg->DocumentPaymentAgendas) dlg->DocumentPaymentAgendas = std::make_shared<clsDocumentPaymentAgendas>();
        const double sum = finance::copyPaymentAgenda(*own, *dlg->DocumentPaymentAgendas);
        dlg->init();
        dlg->cboPaymentTerms->AddItem("Contado", 0, -1);
        dlg->cboPaymentTerms->AddItem("Tres meses", threeTerm, -1);
        dlg->cboPaymentTerms->setListIndex(selectedTerm);
        // The grid gets its row count only after the copy, from the dialog's own agenda, so both
        // agree before the flag goes up.
        dlg->jgdItems->setItemCount(dlg->DocumentPaymentAgendas->Count());
        dlg->DataLoaded = true;
        // An empty agenda is left empty, although its sum differs from the total. With rows, 500 +
        // 500.40 against 1000 is off by 0.40 and gets recalculated, while 500 + 500.05 is off by
        // 0.05 and stays.
        if (recalcOnMismatch && dlg->DocumentPaymentAgendas->Count() > 0 && std::abs(sum - total) > 0.1)
            dlg->RecalcAll();
        dlg->show();
        // A failed ASSERT leaves only this helper, not the calling test, and needs a function that
        // returns void.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        dlg->jgdItems->setFocus();
        QApplication::processEvents();
    }
    // Step 7: a confirmed and changed agenda replaces the editor's.
    void takeBack() {
        // Without a confirmed change own keeps pointing to the same object, which lets tests
        // compare pointers to prove that nothing was taken back.
        if (dlg->Cancelled || !dlg->DocumentPaymentAgendas->Dirty) return;
        auto mine = std::make_shared<clsDocumentPaymentAgendas>();
        finance::copyPaymentAgenda(*dlg->DocumentPaymentAgendas, *mine);
        // The flag is set by hand on the new copy, so own->Dirty tells a test that the editor's
        // agenda was replaced.
        mine->Dirty = true;
        own = mine;
    }
    // Taking back is tried even when OK was refused. That is harmless, because a refused dialog
    // still has Cancelled set and takeBack() then returns at once.
    void clickOk() {
        QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
        QApplication::processEvents();
        takeBack();
    }

    void goTo(int row, int col) { dlg->jgdItems->setCurrentIndex(dlg->jgdItems->model()->index(row - 1, col - 1)); }
    // Puts text into a cell by keyboard alone: F2 opens the editor, Return commits the cell. The
    // line itself reaches the dialog's agenda only when it is left, so tests follow up with
    // Key_Down, Update() or a move to another row.
    void typeInto(int row, int col, const QString& text) {
        goTo(row, col);
        QTest::keyClick(dlg->jgdItems, Qt::Key_F2);
        QLineEdit* editor = dlg->jgdItems->cellEditor();
        ASSERT_NE(editor, nullptr);
        // Selecting everything first makes the typed text replace the old value instead of mixing
        // with it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The proposals of the new-row line, as it shows them.
    double proposed(int col) const { return dlg->jgdItems->value(dlg->jgdItems->ItemCount() + 1, col).toDouble(); }

    // The resulting vectors are compared with ==, without tolerance, so the amounts must be the
    // very doubles of the expected literals.
    std::vector<double> amounts(const clsDocumentPaymentAgendas& a) const {
        std::vector<double> out;
        for (const auto& r : a) out.push_back(r->Amount);
        return out;
    }

    std::int32_t threeTerm = 0;
    // Starts as an empty agenda rather than null, because open() dereferences it even in a test
    // that never calls editorRows().
    std::shared_ptr<clsDocumentPaymentAgendas> own = std::make_shared<clsDocumentPaymentAgendas>();
    // Null until open() runs, so every helper that touches the grid or the buttons needs open()
    // first. Each further open() destroys the previous dialog.
    std::unique_ptr<frmPaymentsAgenda> dlg;
};

}  // namespace

TEST_F(AgendaDialog, TwoHalvesProposeNothingAndOkWithoutChangeKeepsTheEditorsRows) {
    editorRows({{50, 500}, {50, 500}});
    const auto before = own;
    open();
    EXPECT_EQ(dlg->windowTitle(), "Agenda de Pagos");
    EXPECT_DOUBLE_EQ(proposed(kPerc), 0);
    EXPECT_DOUBLE_EQ(proposed(kAmount), 0);
    // The new line already numbers itself 3 although it proposes no money; OK must not turn it
    // into a third row.
    EXPECT_EQ(dlg->jgdItems->value(3, kPartiality).toLong(), 3);
    clickOk();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(dlg->Cancelled);
    EXPECT_FALSE(dlg->DocumentPaymentAgendas->Dirty);
    EXPECT_EQ(own, before);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(AgendaDialog, AfterADeleteTheRestIsProposedAndTakenInOnOk) {
    editorRows({{50, 500}, {50, 500}});
    open();
    goTo(2, kAmount);
    dlg->jgdItems->Delete();
    QApplication::processEvents();
    EXPECT_EQ(dlg->jgdItems->ItemCount(), 1);
    EXPECT_DOUBLE_EQ(proposed(kPerc), 50);
    EXPECT_DOUBLE_EQ(proposed(kAmount), 500);
    EXPECT_EQ(dlg->jgdItems->value(2, kPartiality).toLong(), 2);
    // The proposed date is the DatePayment given to the dialog in open(), not the deleted row's
    // 2024-02-02.
    EXPECT_EQ(dlg->jgdItems->value(2, kDate).toString(), "2024-01-20");
    EXPECT_EQ(dlg->cboPaymentTerms->ListIndex(), 0);  // a change by hand: the first entry
    clickOk();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_FALSE(dlg->isVisible());
    // The amounts equal those before the delete, so they alone prove nothing. The Dirty flag and
    // the date of row 2 show that the row was really replaced.
    EXPECT_EQ(amounts(*own), (std::vector<double>{500, 500}));
    EXPECT_TRUE(own->Dirty);
    EXPECT_EQ(rt::Format(own->Item(rt::Variant(2))->DatePayment, "YYYY-MM-DD"), "2024-01-20");
    EXPECT_DOUBLE_EQ(own->Item(rt::Variant(2))->Total, 500);
}

namespace {

// percs and amounts run in parallel: the test loops over percs and reads amounts at the same
// index, so both need the same length.
struct OkCase {
    const char* name;
    std::vector<double> percs, amounts;
    const char* message;        // nullptr: accepted
    std::vector<double> taken;  // the editor's amounts afterwards
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OkCase. Failures then show the case name instead of raw bytes.
void PrintTo(const OkCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to a fixture that already has its own base class.
class OkCheck : public AgendaDialog, public ::testing::WithParamInterface<OkCase> {};

}  // namespace

TEST_P(OkCheck, ChecksTheWholeAgenda) {
    const OkCase& c = GetParam();
    std::vector<Given> rows;
    for (std::size_t i = 0; i < c.percs.size(); ++i) rows.push_back({c.percs[i], c.amounts[i]});
    editorRows(rows);
    // The recalculation is switched off, since it would replace rows such as 600 + 500 by the
    // term's before OK could judge them.
    open(1000, 1, false);
    clickOk();
    if (c.message) {
        // Stops here when no message came, because the next lines read the last one.
        ASSERT_EQ(messages.count(), 1u) << c.name;
        EXPECT_EQ(messages.last().text, c.message) << c.name;
        EXPECT_EQ(messages.last().title, "Documento");
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(dlg->Cancelled);
        EXPECT_FALSE(own->Dirty);
    } else {
        EXPECT_EQ(messages.count(), 0u) << c.name;
        EXPECT_FALSE(dlg->isVisible());
    }
    EXPECT_EQ(amounts(*own), c.taken) << c.name;
}

// Against a total of 1000, 60 + 50 gives 110 % and is refused. 50 + 40 with 500 + 400 leaves 10 %
// and 100, which become a third row. With 500 + 500 no money is left, so the percentages stay at
// 90 and are refused. A difference of 0.40 in the amounts is refused, one of 0.05 accepted. The
// generated test names use the index because GoogleTest does not allow spaces or % in them.
INSTANTIATE_TEST_SUITE_P(
    Cases, OkCheck,
    ::testing::Values(OkCase{"60 % and 50 %",
                             {60, 50},
                             {600, 500},
                             "La suma de los porcentajes no puede rebazar el 100.00%",
                             {600, 500}},
                      OkCase{"50 % and 40 %: the rest is taken in", {50, 40}, {500, 400}, nullptr, {500, 400, 100}},
                      OkCase{"50 % and 40 % holding 500.00 each",
                             {50, 40},
                             {500, 500},
                             "La suma de los porcentajes tiene que ser 100.00%",
                             {500, 500}},
                      OkCase{"500.00 and 500.40",
                             {50, 50},
                             {500, 500.40},
                             "El total por pagar no coincide con el total del documento",
                             {500, 500.40}},
                      OkCase{"500.00 and 500.05", {50, 50}, {500, 500.05}, nullptr, {500, 500.05}}),
    [](const ::testing::TestParamInfo<OkCase>& info) { return std::to_string(info.index); });

TEST_F(AgendaDialog, PercentageAndAmountKeptInStep) {
    editorRows({{50, 500}, {50, 500}});
    open();
    // 250 of 1000 is 25 %; in the other direction, 12.5 % gives 125. What is left is 100 - 37.5 =
    // 62.5 % and 1000 - 375 = 625.
    typeInto(1, kAmount, "250.00");
    EXPECT_DOUBLE_EQ(dlg->jgdItems->Value(kPerc).toDouble(), 25);
    typeInto(2, kPerc, "12.5");
    EXPECT_DOUBLE_EQ(dlg->jgdItems->Value(kAmount).toDouble(), 125);
    // Leaving the lines writes them into the dialog's agenda, with Total = Amount + interest.
    dlg->jgdItems->Update();
    const auto& agenda = *dlg->DocumentPaymentAgendas;
    EXPECT_DOUBLE_EQ(agenda.Item(rt::Variant(1))->TotalPerc, 25);
    EXPECT_DOUBLE_EQ(agenda.Item(rt::Variant(1))->Total, 250);
    EXPECT_DOUBLE_EQ(agenda.Item(rt::Variant(2))->Amount, 125);
    EXPECT_DOUBLE_EQ(proposed(kPerc), 62.5);
    EXPECT_DOUBLE_EQ(proposed(kAmount), 625);
}

TEST_F(AgendaDialog, ATermReplacesTheRowsAndAChangeByHandOnlyMovesTheList) {
    editorRows({{50, 500}, {50, 500}});
    open(1000, 0);
    // Chosen after loading, the term recalculates at once, without OK, and marks the dialog's
    // agenda as changed.
    dlg->cboPaymentTerms->setListIndex(1);
    EXPECT_EQ(amounts(*dlg->DocumentPaymentAgendas), (std::vector<double>{333.30, 333.30, 333.40}));
    EXPECT_EQ(dlg->jgdItems->ItemCount(), 3);
    EXPECT_TRUE(dlg->DocumentPaymentAgendas->Dirty);

    typeInto(3, kAmount, "333.00");
    dlg->jgdItems->Update();
    // The list falls back to its first entry, yet that entry's term is not applied: the three rows
    // stay as typed.
    EXPECT_EQ(dlg->cboPaymentTerms->ListIndex(), 0);
    EXPECT_EQ(amounts(*dlg->DocumentPaymentAgendas), (std::vector<double>{333.30, 333.30, 333.00}));
    clickOk();  // the rest, 0.40, is proposed and taken in
    EXPECT_EQ(amounts(*own), (std::vector<double>{333.30, 333.30, 333.00, 0.40}));
}

TEST_F(AgendaDialog, CancelAndTheCloseBoxLeaveTheEditorsAgenda) {
    // Round 0 uses the Cancel button, round 1 closes the window. Both first change an amount and
    // the term, so the dialog holds a changed agenda and only Cancelled keeps it from the editor.
    for (int how = 0; how < 2; ++how) {
        editorRows({{50, 500}, {50, 500}});
        const auto before = own;
        open();
        typeInto(1, kAmount, "100");
        dlg->cboPaymentTerms->setListIndex(1);
        if (how == 0)
            QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
        else
            dlg->close();
        QApplication::processEvents();
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_TRUE(dlg->Cancelled);
        takeBack();
        EXPECT_EQ(own, before);
        EXPECT_EQ(amounts(*own), (std::vector<double>{500, 500}));
    }
}

TEST_F(AgendaDialog, AnAgendaWithInterestPassesOkWithoutAnExtraRow) {
    const std::int32_t halves = term({{1, 3, 50}, {2, 3, 50}});
    own->InterestTotal = 60;
    own->CalculatePaymentAgenda(rt::Variant("2024-01-10"), 1060, halves);
    // Cleared so that the check after OK reflects the dialog alone and not the calculation just
    // made.
    own->Dirty = false;
    open(1060);
    // The rest is zero because amounts and interest together cover the 1060; a rest taken from the
    // amounts alone would propose a row for the interest.
    EXPECT_DOUBLE_EQ(proposed(kAmount), 0);
    EXPECT_DOUBLE_EQ(proposed(kPerc), 0);
    clickOk();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(own->Count(), 2);
    EXPECT_FALSE(own->Dirty);

    // A term chosen in the dialog keeps the interest apart, as the editor's calculation does.
    open(1060, 0);
    dlg->cboPaymentTerms->setListIndex(1);
    clickOk();
    EXPECT_EQ(messages.count(), 0u);
    ASSERT_EQ(own->Count(), 3);
    // 33.34 % of 1060 is 353.404, rounded to 353.40; the other two come to 353.30 each, which
    // makes 1060 again. The tolerance allows for Total being a floating-point sum of amount and
    // interest.
    EXPECT_NEAR(own->Item(rt::Variant(3))->Total, 353.40, 1e-9);
}

namespace {

struct TypingCase {
    const char* name;
    int col;
    const char* text;
};

void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class BadTyping : public AgendaDialog, public ::testing::WithParamInterface<TypingCase> {};

}  // namespace

TEST_P(BadTyping, TheLineKeepsItsLastGoodValues) {
    const TypingCase& c = GetParam();
    editorRows({{50, 500}, {50, 500}});
    open();
    typeInto(1, c.col, c.text);
    // Leaving the line and then updating gives the bad text further chances to be reported or
    // stored. Exactly one message may result.
    QTest::keyClick(dlg->jgdItems, Qt::Key_Down);
    dlg->jgdItems->Update();
    EXPECT_EQ(messages.count(), 1u) << c.name;
    const auto& row = *dlg->DocumentPaymentAgendas->Item(rt::Variant(1));
    EXPECT_DOUBLE_EQ(row.Amount, 500) << c.name;
    EXPECT_DOUBLE_EQ(row.TotalPerc, 50) << c.name;
    EXPECT_EQ(rt::Format(row.DatePayment, "YYYY-MM-DD"), "2024-02-01") << c.name;
    EXPECT_DOUBLE_EQ(proposed(kPerc), 0) << c.name;
    EXPECT_DOUBLE_EQ(proposed(kAmount), 0) << c.name;
    // Emptied so that the next count covers OK alone.
    messages.clear();
    clickOk();
    EXPECT_EQ(messages.count(), 0u) << c.name;
    EXPECT_FALSE(own->Dirty) << c.name;
}

// 31 February exists in no year, so that text has the form of a date but no valid value.
INSTANTIATE_TEST_SUITE_P(Cases, BadTyping,
                         ::testing::Values(TypingCase{"letters as an amount", kAmount, "abc"},
                                           TypingCase{"letters as a percentage", kPerc, "abc"},
                                           TypingCase{"31 February", kDate, "31/02/2024"}),
                         [](const ::testing::TestParamInfo<TypingCase>& info) { return std::to_string(info.index); });

TEST_F(AgendaDialog, AHugeAmountIsTakenAndOkRefusesTheTotal) {
    editorRows({{50, 500}, {50, 500}});
    open();
    typeInto(1, kAmount, "1000000000000");
    QTest::keyClick(dlg->jgdItems, Qt::Key_Down);
    // The line takes any size of number; the comparison with the document's total happens only on
    // OK.
    EXPECT_DOUBLE_EQ(dlg->DocumentPaymentAgendas->Item(rt::Variant(1))->Amount, 1e12);
    clickOk();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Documento");
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(amounts(*own), (std::vector<double>{500, 500}));
    EXPECT_FALSE(own->Dirty);
}

TEST_F(AgendaDialog, RendersThreeInstalments) {
    // The editor's agenda is empty here, so the rows come solely from the term chosen next.
    open(1000, 0);
    dlg->cboPaymentTerms->setListIndex(1);
    ASSERT_EQ(dlg->jgdItems->ItemCount(), 3);
    // The document date 2024-01-10 moved on by the term's first line gives 10 February.
    EXPECT_EQ(dlg->jgdItems->formattedValue(1, kDate), "10-feb-24");
    EXPECT_EQ(dlg->jgdItems->formattedValue(3, kAmount), "333.40");
    const QImage image = dlg->grab().toImage();
    EXPECT_FALSE(image.isNull());
    // Only drawing and saving are checked, not the pixels; the picture stays in the temporary
    // folder for a look by eye.
    EXPECT_TRUE(image.save(QString::fromStdString(testing::TempDir() + "frmPaymentsAgenda.png")));
}

TEST_F(AgendaDialog, TheEditorRecalculatesRowsThatMissTheTotalWhenItOpensTheDialog) {
    editorRows({{50, 500}, {50, 500.40}});
    open(1000, 1);
    // The rows miss the total by 0.40, so open() recalculates them with the selected term. OkCheck
    // refuses the same amounts because it leaves that step out.
    EXPECT_EQ(amounts(*dlg->DocumentPaymentAgendas), (std::vector<double>{333.30, 333.30, 333.40}));
    clickOk();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(amounts(*own), (std::vector<double>{333.30, 333.30, 333.40}));
    EXPECT_TRUE(own->Dirty);
}

TEST_F(AgendaDialog, PercentagesTypedAboveAHundredAreRefused) {
    editorRows({{50, 500}, {50, 500}});
    open();
    typeInto(1, kPerc, "60");
    QTest::keyClick(dlg->jgdItems, Qt::Key_Down);
    // 60 + 50 is 110 %, so the rest is negative. OK does not take such a rest in as a row but
    // refuses the agenda.
    EXPECT_DOUBLE_EQ(proposed(kPerc), -10);
    EXPECT_DOUBLE_EQ(proposed(kAmount), -100);
    clickOk();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "La suma de los porcentajes no puede rebazar el 100.00%");
    EXPECT_TRUE(dlg->isVisible());

    // Down to 40 %: the rest, 10 % and 100.00, is proposed and taken in.
    messages.clear();
    // The refused dialog is still open and keeps its rows, so the correction continues from 60 %.
    typeInto(1, kPerc, "40");
    QTest::keyClick(dlg->jgdItems, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(proposed(kPerc), 10);
    EXPECT_DOUBLE_EQ(proposed(kAmount), 100);
    clickOk();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(amounts(*own), (std::vector<double>{400, 500, 100}));
}
