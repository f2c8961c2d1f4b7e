// The widget kit: the item-data combo, the nullable date edit, list views, check lists, tabs,
// option groups and timers, driven as a user drives them.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/ReportListView.h"
#include "platform/ui/SmallControls.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace {

// Gives each test a fresh top-level window with a vertical layout. Widgets made with
// `window.get()` as parent belong to that window, so the tests create them with plain `new` and
// the fixture's end deletes them. Tests of code-driven changes work on the hidden window. Those
// that send keys or move the focus first add the widget to `layout` and call `show()`, since focus
// moves only inside an active window. Signal spies then separate what code did from what a user
// did.
class ShownWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        layout = new QVBoxLayout(window.get());
    }
    // A failed ASSERT here returns from `show()` only, not from the calling test, which then runs
    // on with an inactive window and further failures.
    void show() {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    std::unique_ptr<QWidget> window;
    // Not owned here: the layout was built on the window, which deletes it.
    QVBoxLayout* layout = nullptr;
};

using ItemDataComboTest = ShownWindow;

TEST_F(ItemDataComboTest, AddingItemsIsSilentAndLeavesNoSelection) {
    auto* cbo = new ui::ItemDataCombo(window.get());
    QSignalSpy clicks(cbo, &ui::ItemDataCombo::Click);
    cbo->AddItem("Contado", 1, -1);
    EXPECT_EQ(cbo->NewIndex(), 0);
    cbo->AddItem("Crédito 30 días", 30, -1);
    // The third argument is the position: -1 appends, 0 inserts in front. The order is now
    // Anticipo, Contado, Crédito, so Contado has moved from 0 to 1 and NewIndex reports 0 again.
    cbo->AddItem("Anticipo", 99, 0);  // inserted first
    EXPECT_EQ(cbo->NewIndex(), 0);
    EXPECT_EQ(cbo->ListIndex(), -1);
    EXPECT_EQ(cbo->ListCount(), 3);
    EXPECT_EQ(cbo->List(1), "Contado");
    EXPECT_EQ(cbo->ItemData(0), 99);
    EXPECT_EQ(cbo->ItemData(2), 30);
    // An index past the end reads as 0 and raises nothing, so a result of 0 alone does not prove
    // that the item exists.
    EXPECT_EQ(cbo->ItemData(7), 0);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ItemDataComboTest, AssigningListIndexRaisesClickLikeAUserPick) {
    auto* cbo = new ui::ItemDataCombo(window.get());
    layout->addWidget(cbo);
    for (auto [text, id] : {std::pair{"Pesos", 1}, {"Dólares", 2}, {"Euros", 3}}) cbo->AddItem(text, id, -1);
    QSignalSpy clicks(cbo, &ui::ItemDataCombo::Click);
    QSignalSpy picks(cbo, &ui::ItemDataCombo::UserPicked);

    // Looks up by data, not by position: data 2 belongs to Dólares, at index 1. Click fires for
    // the assignment, while UserPicked stays silent because no user acted.
    cbo->setListIndex(cbo->findItemData(2));
    EXPECT_EQ(cbo->ListIndex(), 1);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(picks.count(), 0);
    cbo->setListIndex(1);  // the same item again: no change, no click
    EXPECT_EQ(clicks.count(), 1);

    show();
    cbo->setFocus();
    // Moves from index 1 to 2, whose data is 3. A key press raises both signals, so Click now
    // totals 2 and UserPicked 1.
    QTest::keyClick(cbo, Qt::Key_Down);  // the user picks Euros
    EXPECT_EQ(cbo->ItemData(cbo->ListIndex()), 3);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(picks.count(), 1);

    // Clearing drops the selection from 2 to -1 but must not count as a click, so the total stays
    // at 2.
    cbo->Clear();
    EXPECT_EQ(cbo->ListIndex(), -1);
    EXPECT_EQ(cbo->ListCount(), 0);
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(ItemDataComboTest, EditableComboTypingRaisesChangeAndMayBeUnmatched) {
    auto* cbo = new ui::ItemDataCombo(window.get(), ui::ItemDataCombo::Editable);
    layout->addWidget(cbo);
    cbo->AddItem("Juan Pérez", 4, -1);
    QSignalSpy changes(cbo, &ui::ItemDataCombo::Change);
    show();
    cbo->setFocus();
    QTest::keyClicks(cbo, "Ped");
    // One Change for each of the three typed characters. "Ped" equals no item, hence the unmatched
    // state; setting the full text of an item selects it again.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_TRUE(cbo->isUnmatched());
    cbo->setText("Juan Pérez");
    EXPECT_EQ(cbo->ListIndex(), 0);
    EXPECT_FALSE(cbo->isUnmatched());
}

TEST_F(ItemDataComboTest, KeyPressFilterDropsOrChangesTypedCharacters) {
    auto* cbo = new ui::ItemDataCombo(window.get(), ui::ItemDataCombo::Editable);
    layout->addWidget(cbo);
    // Series letters only, upper case.
    QObject::connect(cbo, &ui::ItemDataCombo::KeyPress, [](int& key) {
        QChar c(key);
        // The handler edits the key through its reference: 0 drops the character and another code
        // replaces it. From "a1b-", the 1 and the hyphen vanish and the letters become A and B.
        if (!c.isLetter())
            key = 0;
        else
            key = c.toUpper().unicode();
    });
    show();
    cbo->setFocus();
    QTest::keyClicks(cbo, "a1b-");
    EXPECT_EQ(cbo->Text(), "AB");
}

TEST_F(ItemDataComboTest, ValidateCancelKeepsTheFocus) {
    auto* cbo = new ui::ItemDataCombo(window.get(), ui::ItemDataCombo::Editable);
    auto* next = new QLineEdit(window.get());
    layout->addWidget(cbo);
    layout->addWidget(next);
    int validations = 0;
    QObject::connect(cbo, &ui::ItemDataCombo::Validate, [&](bool& cancel) {
        ++validations;
        // Refuses to let the focus go while the text is empty; the control reads the answer back
        // through the reference.
        cancel = cbo->Text().isEmpty();
    });
    show();
    cbo->setFocus();
    next->setFocus();
    // Lets pending events run, so that a focus change still in the queue is done before the
    // checks. The count of 1 also shows that taking the focus back does not validate a second
    // time.
    QApplication::processEvents();
    EXPECT_EQ(validations, 1);
    EXPECT_TRUE(cbo->hasFocus());
    cbo->setText("algo");
    next->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(next->hasFocus());
}

using DateEditTest = ShownWindow;

TEST_F(DateEditTest, UncheckedReadsNullAndCodeSetsAreSilent) {
    auto* dtp = new ui::NullableDateTimeEdit(window.get(), ui::NullableDateTimeEdit::ShortDate, true);
    layout->addWidget(dtp);
    QSignalSpy changed(dtp, &ui::NullableDateTimeEdit::changed);

    dtp->setVariantValue(rt::Variant::date(rt::DateSerial(2026, 3, 5)));
    EXPECT_EQ(dtp->Value().type(), rt::VarType::Date);
    EXPECT_DOUBLE_EQ(dtp->Value().dateValue(), rt::DateSerial(2026, 3, 5));
    // With a check box, null unticks it and disables the editor, and Value then reads null.
    // Neither this nor the earlier date raises `changed`, which is kept for the user's own edits
    // below.
    dtp->setVariantValue(rt::Variant::null());
    EXPECT_TRUE(dtp->Value().isNull());
    EXPECT_FALSE(dtp->editor()->isEnabled());
    EXPECT_EQ(changed.count(), 0);

    show();
    dtp->checkBox()->click();  // the user ticks it
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(dtp->Value().isNull());
    dtp->editor()->setFocus();
    QTest::keyClick(dtp->editor(), Qt::Key_Up);  // the user steps the day
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(DateEditTest, WithoutCheckBoxNullKeepsTheDateAndTimeFormatReadsATime) {
    ui::NullableDateTimeEdit date(nullptr, ui::NullableDateTimeEdit::ShortDate, false);
    date.setVariantValue(rt::Variant::date(rt::DateSerial(2025, 1, 31)));
    // With no box to untick, null cannot be shown, so the control ignores it and keeps 31 January.
    date.setVariantValue(rt::Variant::null());
    EXPECT_DOUBLE_EQ(date.Value().dateValue(), rt::DateSerial(2025, 1, 31));

    ui::NullableDateTimeEdit time(nullptr, ui::NullableDateTimeEdit::Time, false);
    // The date part given here must not come back: in Time format, Value equals the bare 14:30:00.
    // The tolerance allows for floating-point rounding.
    time.setValue(QDateTime(QDate(2025, 1, 31), QTime(14, 30, 0)));
    EXPECT_NEAR(time.Value().dateValue(), rt::TimeSerial(14, 30, 0), 1e-9);
}

TEST(ReportListView, KeysSubItemsIconsAndSelectionOrder) {
    // Declared before the list view, which holds a pointer to it, so it is destroyed after the
    // view.
    ui::ImageList icons;
    QPixmap px(16, 16);
    px.fill(Qt::green);
    icons.add(QIcon(px));
    EXPECT_FALSE(icons.addFile("/no/such/StatusOK.ico"));
    EXPECT_EQ(icons.count(), 1);
    // Icons are numbered from 1. The failed `addFile` took no number, so 2 is out of range and
    // gives an empty icon.
    EXPECT_TRUE(icons.icon(2).isNull());

    ui::ReportListView lv;
    lv.setImageList(&icons);
    lv.setMultiSelect(true);
    EXPECT_EQ(lv.addColumn("Impuesto", 3500), 1);
    EXPECT_EQ(lv.addColumn("Importe", 1440, ui::ReportListView::Right), 2);
    // `addColumn` returns numbers from 1, but `columnWidth` counts from 0. The width is scaled on
    // the way in: 3500 / 15 = 233.33, kept as 233.
    EXPECT_EQ(lv.columnWidth(0), 233);
    auto* a = lv.addItem("ID10", "IVA 16%", 1);
    ui::ReportListView::setSubItem(a, 1, "160.00");
    auto* b = lv.addItem("ID11", "ISR retenido");
    ui::ReportListView::setSubItem(b, 1, "10.00");
    lv.setItemForeColor(b, Qt::red);
    lv.setItemBold(b, true);
    try {
        // A repeated key must raise and add no row, which the count of 2 below confirms.
        lv.addItem("ID10", "otra vez");
        FAIL() << "expected 457";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::DuplicateKey);
    }
    EXPECT_EQ(lv.count(), 2);
    EXPECT_EQ(lv.item("ID11"), b);
    EXPECT_EQ(lv.item(1), a);
    EXPECT_EQ(ui::ReportListView::subItem(lv.item("ID10"), 1), "160.00");
    EXPECT_FALSE(a->icon(0).isNull());
    EXPECT_EQ(b->foreground(1).color(), QColor(Qt::red));
    EXPECT_TRUE(b->font(0).bold());
    EXPECT_EQ(a->textAlignment(1) & Qt::AlignRight, Qt::AlignRight);

    b->setSelected(true);
    // Selected after b on purpose: the result follows the order of the rows, not of the selection,
    // so ID10 comes first.
    a->setSelected(true);
    auto sel = lv.selectedInOrder();
    ASSERT_EQ(sel.size(), 2);
    EXPECT_EQ(lv.key(sel[0]), "ID10");

    lv.remove("ID10");
    EXPECT_EQ(lv.count(), 1);
    EXPECT_EQ(lv.item("ID10"), nullptr);
}

TEST(ItemList, CheckEventsOnlyForTicks) {
    ui::ItemList lst(nullptr, true);
    QSignalSpy ticks(&lst, &ui::ItemList::ItemCheck);
    lst.AddItem("Efectivo", 1);
    lst.AddItem("Cheque", 2);
    lst.AddItem("Transferencia", 3);
    EXPECT_EQ(ticks.count(), 0);
    // A text change also alters the item, yet must not be reported as a tick.
    lst.item(1)->setText("Cheque nominativo");  // not a tick
    EXPECT_EQ(ticks.count(), 0);
    lst.setChecked(2, true);
    ASSERT_EQ(ticks.count(), 1);
    EXPECT_EQ(ticks.at(0).at(0).toInt(), 2);
    // Item 2 is already ticked, so only the other two report: 1 + 2 = 3.
    lst.setAllChecked(true);
    EXPECT_EQ(ticks.count(), 3);
    EXPECT_EQ(lst.checkedIndexes(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(lst.ItemData(2), 3);
}

TEST(SmallControls, TabClickCarriesThePreviousTab) {
    ui::TabControl tabs;
    for (const char* t : {"Detalle", "CFDI", "Transporte"}) tabs.addTab(new QWidget, t);
    QSignalSpy clicks(&tabs, &ui::TabControl::Click);
    // Click carries the tab being left: 0 at first, then 2 when moving on to 1.
    tabs.setTab(2);
    tabs.setTab(1);
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 0);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 2);
    tabs.setTabVisible(2, false);
    EXPECT_FALSE(tabs.TabVisible(2));
}

TEST(SmallControls, OptionGroupByIndexAndTriStateChecks) {
    QWidget w;
    ui::OptionGroup group;
    for (int i = 0; i < 4; ++i) group.add(new QRadioButton(&w), i);
    QSignalSpy clicks(&group, &ui::OptionGroup::Click);
    EXPECT_EQ(group.value(), -1);
    group.setValue(2);
    EXPECT_EQ(group.value(), 2);
    group.button(3)->click();
    EXPECT_EQ(group.value(), 3);
    // Both the assignment from code and the real click raise Click, each with the chosen index.
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(1).at(0).toInt(), 3);

    QCheckBox chk;
    ui::setCheckValue(&chk, 2);
    EXPECT_EQ(ui::checkValue(&chk), 2);
    ui::setCheckValue(&chk, 1);
    EXPECT_EQ(ui::checkValue(&chk), 1);
}

TEST(SmallControls, TimerRestartedSeveralTimesTicksOnce) {
    ui::IntervalTimer timer(nullptr, 20);
    int ticks = 0;
    QObject::connect(&timer, &ui::IntervalTimer::Timer, [&] {
        ++ticks;
        // Stops the timer in its own handler, so a later tick could only come from a timer left
        // over by the repeated restarts.
        timer.setEnabled(false);
    });
    timer.restart();
    timer.restart();
    timer.restart();
    EXPECT_TRUE(timer.Enabled());
    // Waits up to 200 x 10 ms for the first tick, so a slow machine does not fail the test. The
    // further 60 ms spans three intervals, time enough for a surplus tick to show.
    for (int i = 0; i < 200 && ticks == 0; ++i) QTest::qWait(10);
    QTest::qWait(60);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.Enabled());
}

}  // namespace
