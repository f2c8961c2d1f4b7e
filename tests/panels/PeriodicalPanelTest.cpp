// The periodical settings panel on a window over a small database: what each frequency writes
// into the template's docDocumentPeriodical row and reads back, the repair of untyped rows, the
// validation (typed text that names no entry included), copies, the window's check of a
// periodical template, and the periodical generator reading what the panel saved.
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QRadioButton>

#include "PanelWindowFixture.h"
#include "generation/AutoGeneratePeriodicalDocument.h"
#include "host/PanelProtocol.h"
#include "panels/PeriodicalRules.h"
#include "panels/ui/ucPeriodical.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/TagBinding.h"
#include "runtime/DateTime.h"

namespace {

using panels::PeriodicalFrequency;
using panelstest::PanelWindowFixture;

// The test window, reached by the window's walks through its panels.
class PeriodicalWindow : public panelstest::TestWindow, public document::PanelHost {
public:
    // findChildren searches all levels, so it reaches the panels although they are children of the
    // stack and not of the widget itself. A name no panel carries gives an empty reference.
    rt::ObjectRef panelNamed(std::string_view name) const override {
        for (ui::PanelBase* p : widget.findChildren<ui::PanelBase*>())
            if (p->objectName().toStdString() == name) return p->object();
        return {};
    }
};

// The module the templates generate in these tests. It is also the module addDocument() gives its
// records, and it lies below 200, so the panel's type list offers it.
constexpr std::int32_t kInvoices = 21;

class PeriodicalPanel : public PanelWindowFixture {
protected:
    // Owned by the window's stack once placed. open() replaces it, so a pointer kept from an
    // earlier open() is no longer valid.
    panels::ucPeriodical* panel = nullptr;

    void SetUp() override {
        // Replaced before the base SetUp runs, because that puts the general panel on whatever
        // `window` holds at that moment. A window swapped in later would have no panel to create
        // its record.
        window = std::make_shared<PeriodicalWindow>();
        PanelWindowFixture::SetUp();
        window->DocumentTypeID = 200;
    }
    // A new panel on the window for the record `id`, shown (loaded).
    panels::ucPeriodical* open(std::int32_t id) {
        // Deleting the old panel also takes it off the stack; otherwise two panels would carry the
        // same name and a lookup by name could find the stale one. On the first call the pointer
        // is null and the delete does nothing.
        delete panel;
        panel = place(new panels::ucPeriodical);
        // Set before the panel is shown, since showing loads the row of the window's current
        // record.
        window->ID = id;
        show("ucPeriodical");
        return panel;
    }
    void pickType(std::int32_t moduleID) {
        panel->cboDocumentType->setListIndex(panel->cboDocumentType->findItemData(moduleID));
    }
    // Picks by item data, not by position. The cases use 0 for "no choice": weekdays run from 1 to
    // 7, days to 31 and months to 12, so no entry of the period lists carries it.
    void pick(ui::ItemDataCombo* list, std::int32_t itemData) { list->setListIndex(list->findItemData(itemData)); }
    void choose(PeriodicalFrequency f) {
        // The option buttons are not in the order of the enumeration, so the table translates:
        // Monthly, third in the enumeration, clicks button 3, and Yearly clicks button 1. It
        // relies on the enumerators keeping the order named here.
        const int option[] = {2, 0, 3, 1};  // Weekly, Fortnightly, Monthly, Yearly
        // click() and not setChecked(), so that the button reacts as it does to the user.
        panel->optFrecuency[static_cast<std::size_t>(option[static_cast<int>(f)])]->click();
    }
    // DayOfWeekID|DayOfMonthID|MonthOfYearID|Fortnightly|PeriodTypeID|ModuleID of the record's row.
    std::string stored(std::int32_t id) {
        // In SQL, joining anything with NULL gives NULL, so each column that may be empty is
        // replaced by the word first. A weekly row for Monday reads "2|Null|Null|0|1|21"; a record
        // without a row reads just "Null".
        return value(
            "SELECT IFNULL(DayOfWeekID, 'Null') || '|' || IFNULL(DayOfMonthID, 'Null') || '|' || "
            "IFNULL(MonthOfYearID, 'Null') || '|' || Fortnightly || '|' || IFNULL(PeriodTypeID, 'Null') || '|' || "
            "IFNULL(ModuleID, 'Null') FROM docDocumentPeriodical WHERE DocumentID = ?",
            {rt::Variant(id)});
    }
    int rows(std::int32_t id) {
        return count("SELECT COUNT(*) FROM docDocumentPeriodical WHERE DocumentID = ?", {rt::Variant(id)});
    }
    // Gives "" when nothing was said, so a case that expects no message can compare in the same
    // way as the others.
    std::string lastMessage() const { return messages.count() ? messages.last().text : std::string(); }
};

TEST_F(PeriodicalPanel, ANewRecordShowsWeeklyWithoutWeekdayAndTheFinishUncheckedOnToday) {
    // A record not saved yet and a saved one that has no settings row must look the same in the
    // panel.
    for (const std::int32_t id : {0, addDocument("sin periodicidad")}) {
        SCOPED_TRACE(id);
        open(id);
        EXPECT_TRUE(panel->optFrecuency[2]->isChecked());
        EXPECT_EQ(panel->frequency(), PeriodicalFrequency::Weekly);
        EXPECT_EQ(panel->cboDayOfWeek->ListIndex(), -1);
        EXPECT_EQ(panel->cboDocumentType->ListIndex(), -1);
        EXPECT_FALSE(panel->dtpFinishOn->isChecked());
        // The unchecked finish shows today's date but its value is null, so the date on display is
        // only a proposal and not a finish date.
        EXPECT_EQ(panel->dtpFinishOn->editor()->date(), QDate::currentDate());
        EXPECT_TRUE(panel->dtpFinishOn->Value().isNull());
        EXPECT_FALSE(panel->DataHasChanged());
    }
}

TEST_F(PeriodicalPanel, EachFrequencyWritesItsColumnsAndReadsBack) {
    struct Case {
        const char* name;
        PeriodicalFrequency frequency;
        // 0 means that nothing is picked in that list. The fortnightly case fills all three on
        // purpose, to show that none of them is stored.
        std::int32_t weekday, day, month;
        const char* stored;
        bool label, weekdays, days, months;  // the period controls shown
    };
    // The expected rows show the rule: a weekday only for weekly, a day for monthly and yearly, a
    // month only for yearly. Fortnightly has -1 in its own column and no period values. The types
    // 1 to 4 follow weekly, fortnightly, monthly, yearly.
    const Case cases[] = {
        {"weekly Monday", PeriodicalFrequency::Weekly, 2, 0, 0, "2|Null|Null|0|1|21", true, true, false, false},
        {"fortnightly", PeriodicalFrequency::Fortnightly, 2, 5, 6, "Null|Null|Null|-1|2|21", false, false, false,
         false},
        {"monthly", PeriodicalFrequency::Monthly, 0, 15, 0, "Null|15|Null|0|3|21", true, false, true, false},
        {"yearly", PeriodicalFrequency::Yearly, 0, 10, 3, "Null|10|3|0|4|21", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t id = addDocument(c.name);
        open(id);
        pickType(kInvoices);
        // Values chosen under another frequency first do not reach the row.
        pick(panel->cboDayOfWeek, c.weekday);
        // The detour through Monthly and Yearly fills the day and month lists before the frequency
        // of the case is chosen. For "weekly Monday" the weekday picked at the start must survive
        // these switches and still be stored as 2.
        choose(PeriodicalFrequency::Monthly);
        pick(panel->cboDayOfMonth, c.day);
        choose(PeriodicalFrequency::Yearly);
        pick(panel->cboMonthOfYear, c.month);
        choose(c.frequency);
        // Asks whether the control would show if the panel did, so the check does not depend on
        // the window being on the screen.
        EXPECT_EQ(panel->lblPeriod->isVisibleTo(panel), c.label);
        EXPECT_EQ(panel->lblPeriod->text(), QString::fromUtf8("Día"));
        EXPECT_EQ(panel->cboDayOfWeek->isVisibleTo(panel), c.weekdays);
        EXPECT_EQ(panel->cboDayOfMonth->isVisibleTo(panel), c.days);
        EXPECT_EQ(panel->cboMonthOfYear->isVisibleTo(panel), c.months);
        ASSERT_TRUE(panel->ValidData());
        ASSERT_EQ(save(), "");
        EXPECT_EQ(stored(id), c.stored);
        EXPECT_EQ(value("SELECT DocumentID FROM docDocumentPeriodical WHERE DocumentID = ?", {rt::Variant(id)}),
                  std::to_string(id));
        EXPECT_FALSE(panel->DataHasChanged());

        // A new panel loads the row again, so the checks below see what was stored and not what
        // the old panel still held.
        open(id);
        const panels::PeriodicalChoice back = panel->choice();
        EXPECT_EQ(back.frequency, c.frequency);
        EXPECT_EQ(panel->cboDocumentType->ItemData(panel->cboDocumentType->ListIndex()), kInvoices);
        EXPECT_EQ(back.DayOfWeekID, c.frequency == PeriodicalFrequency::Weekly ? c.weekday : 0);
        // The day belongs to monthly and yearly alone. For the fortnightly case, where day 5 was
        // picked, the panel reads back 0.
        const bool dayKept = c.frequency == PeriodicalFrequency::Monthly || c.frequency == PeriodicalFrequency::Yearly;
        EXPECT_EQ(back.DayOfMonthID, dayKept ? c.day : 0);
        EXPECT_EQ(back.MonthOfYearID, c.frequency == PeriodicalFrequency::Yearly ? c.month : 0);
        EXPECT_FALSE(panel->DataHasChanged());
    }
}

TEST_F(PeriodicalPanel, AStoredRowReadsBackInTheGeneratorsOrder) {
    struct Case {
        const char* name;
        const char* weekday;
        const char* day;
        const char* month;
        int fortnightly;
        PeriodicalFrequency frequency;
        std::int32_t shownWeekday, shownDay, shownMonth;
    };
    // The columns are tried in turn: a weekday makes it weekly, a day with a month yearly, a day
    // alone monthly, and only then does the fortnightly flag count. In "day only" the weekday 0
    // counts as none, so day 8 decides and the flag -1 is passed over. With nothing set the panel
    // falls back to weekly.
    const Case cases[] = {
        {"weekday and month", "3", "Null", "5", 0, PeriodicalFrequency::Weekly, 3, 0, 0},
        {"day and month", "Null", "8", "5", 0, PeriodicalFrequency::Yearly, 0, 8, 5},
        {"day only", "0", "8", "Null", -1, PeriodicalFrequency::Monthly, 0, 8, 0},
        {"fortnightly", "Null", "Null", "0", -1, PeriodicalFrequency::Fortnightly, 0, 0, 0},
        {"nothing", "Null", "Null", "Null", 0, PeriodicalFrequency::Weekly, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t id = addDocument(c.name);
        // The values are put into the statement as text so that a case can say Null as well as a
        // number. PeriodTypeID is left out, so the panel has to work the frequency out from the
        // other columns.
        db->ExecuteNonQuery(
            "INSERT INTO docDocumentPeriodical (DocumentID, ModuleID, DayOfWeekID, DayOfMonthID, "
            "MonthOfYearID, Fortnightly, StartOn) VALUES (?, 21, " +
                std::string(c.weekday) + ", " + c.day + ", " + c.month + ", " + std::to_string(c.fortnightly) +
                ", '2026-01-01 00:00:00')",
            {rt::Variant(id)});
        open(id);
        const panels::PeriodicalChoice shown = panel->choice();
        EXPECT_EQ(shown.frequency, c.frequency);
        EXPECT_EQ(shown.DayOfWeekID, c.shownWeekday);
        EXPECT_EQ(shown.DayOfMonthID, c.shownDay);
        EXPECT_EQ(shown.MonthOfYearID, c.shownMonth);
    }
}

TEST_F(PeriodicalPanel, ValidationAsksForTheTypeAndTheDayItsFrequencyNeeds) {
    struct Case {
        const char* name;
        bool type;
        PeriodicalFrequency frequency;
        std::int32_t weekday, day, month;
        const char* typed;  // text typed into the list the case names (nullptr: none)
        // Index into the `lists` array further down; the two have to keep the same order.
        int typedList;      // 0 type, 1 weekday, 2 day, 3 month
        const char* message;
    };
    // Only weekly and monthly insist on their period value. Yearly passes without day and month,
    // and fortnightly has nothing to ask for. In the last three cases a valid entry is picked
    // first and then typed over, so the earlier pick must no longer count.
    const Case cases[] = {
        {"no type", false, PeriodicalFrequency::Weekly, 2, 0, 0, nullptr, 0, panels::kPeriodicalNoType},
        {"weekly without weekday", true, PeriodicalFrequency::Weekly, 0, 0, 0, nullptr, 0,
         panels::kPeriodicalNoWeekday},
        {"monthly without day", true, PeriodicalFrequency::Monthly, 0, 0, 0, nullptr, 0, panels::kPeriodicalNoDay},
        {"yearly without day or month", true, PeriodicalFrequency::Yearly, 0, 0, 0, nullptr, 0, ""},
        {"fortnightly", true, PeriodicalFrequency::Fortnightly, 0, 0, 0, nullptr, 0, ""},
        {"typed type", true, PeriodicalFrequency::Weekly, 2, 0, 0, "Facturas de otro mundo", 0,
         panels::kPeriodicalNoType},
        {"typed weekday", true, PeriodicalFrequency::Weekly, 2, 0, 0, "Lunez", 1, panels::kPeriodicalNoWeekday},
        {"typed day", true, PeriodicalFrequency::Monthly, 0, 4, 0, "32", 2, panels::kPeriodicalNoDay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t id = addDocument(c.name);
        open(id);
        if (c.type) pickType(kInvoices);
        choose(c.frequency);
        pick(panel->cboDayOfWeek, c.weekday);
        pick(panel->cboDayOfMonth, c.day);
        pick(panel->cboMonthOfYear, c.month);
        if (c.typed) {
            ui::ItemDataCombo* lists[] = {panel->cboDocumentType, panel->cboDayOfWeek, panel->cboDayOfMonth,
                                          panel->cboMonthOfYear};
            // Changes only the text and picks no entry. In "typed day" the list had 4 picked, and
            // "32" on top of it has to be refused as no day at all.
            lists[c.typedList]->setEditText(QString::fromUtf8(c.typed));
        }
        // Opening and picking come first, so whatever is recorded from here on was said by the
        // validation.
        messages.clear();
        const bool valid = panel->ValidData();
        // A case without a message is one that has to pass.
        EXPECT_EQ(valid, std::string(c.message).empty());
        EXPECT_EQ(lastMessage(), c.message);
        if (!valid) {
            EXPECT_EQ(messages.last().title, "Documento");
            // The window's validation refuses the save: nothing is written.
            EXPECT_FALSE(document::ValidDataAllPanels(win()));
            EXPECT_EQ(rows(id), 0);
        }
    }
}

// The month is not required for a yearly template, so the validation lets it through. The text
// over the picked April names no entry, and the row gets NULL for the month: neither the 4 picked
// before nor the text. Day 12 and type 4 are stored as usual.
TEST_F(PeriodicalPanel, AMonthTypedButNotListedIsNotWritten) {
    const std::int32_t id = addDocument("anual");
    open(id);
    pickType(kInvoices);
    choose(PeriodicalFrequency::Yearly);
    pick(panel->cboDayOfMonth, 12);
    pick(panel->cboMonthOfYear, 4);
    panel->cboMonthOfYear->setEditText(QStringLiteral("Brumario"));
    ASSERT_TRUE(document::ValidDataAllPanels(win()));
    ASSERT_EQ(save(), "");
    EXPECT_EQ(stored(id), "Null|12|Null|0|4|21");
}

TEST_F(PeriodicalPanel, WithoutATypeTheSaveWritesNothingNotEvenTheRepair) {
    // An untyped row of another template with a weekday. A save that ran the repair would give it
    // type 1, so its NULL at the end shows that the repair was skipped as well.
    db->ExecuteNonQuery("INSERT INTO docDocumentPeriodical (DocumentID, ModuleID, DayOfWeekID) VALUES (999, 21, 4)");
    const std::int32_t id = addDocument("sin tipo");
    open(id);
    pick(panel->cboDayOfWeek, 2);
    panel->cboDocumentType->setEditText(QStringLiteral("Facturas"));  // typed, not picked
    messages.clear();
    // The missing type is told to the user as a message and is not an error: the window's save
    // itself succeeds, and only this panel writes nothing.
    ASSERT_EQ(save(), "");
    EXPECT_EQ(lastMessage(), panels::kPeriodicalNoTypeOnSave);
    EXPECT_EQ(messages.last().title, "Validación");
    EXPECT_EQ(rows(id), 0);
    EXPECT_EQ(value("SELECT PeriodTypeID FROM docDocumentPeriodical WHERE DocumentID = 999"), "Null");
}

TEST_F(PeriodicalPanel, AFailingStepFailsTheWindowsSaveWhichRollsBack) {
    struct Case {
        const char* name;
        const char* trigger;
    };
    // The panel's part of the save has two steps that can fail. The first trigger stops the insert
    // of its own row; the second lets that through and stops the update that gives a type to
    // untyped rows such as 905.
    const Case cases[] = {
        {"the row", "BEFORE INSERT ON docDocumentPeriodical BEGIN SELECT RAISE(ABORT, 'sin espacio'); END"},
        {"the repair", "BEFORE UPDATE ON docDocumentPeriodical BEGIN SELECT RAISE(ABORT, 'sin espacio'); END"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An untyped row of another template, for the repair to reach.
        db->ExecuteNonQuery("INSERT INTO docDocumentPeriodical (DocumentID, DayOfMonthID) VALUES (905, 3)");
        db->ExecuteNonQuery(std::string("CREATE TRIGGER periodicalFails ") + c.trigger);
        // Opened with ID 0, so the save first inserts a new document. That gives the rollback
        // something to undo outside the panel's own table.
        open(0);
        pickType(kInvoices);
        pick(panel->cboDayOfWeek, 2);
        const int documents = count("SELECT COUNT(*) FROM docDocument");
        EXPECT_NE(save().find("sin espacio"), std::string::npos);
        // The new record the editor's part wrote is gone with the rest, and the window has no key.
        EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), documents);
        // The editor's part had already put the new key into the window. If it stayed after the
        // rollback, the next save would take the record for an existing one and insert no
        // document.
        EXPECT_EQ(window->ID, 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPeriodical WHERE DocumentID <> 905"), 0);
        EXPECT_EQ(value("SELECT PeriodTypeID FROM docDocumentPeriodical WHERE DocumentID = 905"), "Null");
        // Still changed: the values wait for the next save.
        EXPECT_TRUE(panel->DataHasChanged());
        // Both cases use the same trigger name and the same record 905, so the second starts only
        // after both are gone.
        db->ExecuteNonQuery("DROP TRIGGER periodicalFails");
        db->ExecuteNonQuery("DELETE FROM docDocumentPeriodical");
    }
}

TEST_F(PeriodicalPanel, AnUnchangedSaveRewritesTheRowAndTypesEveryUntypedRow) {
    const std::int32_t id = addDocument("semanal");
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentPeriodical (DocumentID, ModuleID, DayOfWeekID, Fortnightly, PeriodTypeID, StartOn) "
        "VALUES (?, 21, 2, 0, 1, '2026-01-05 00:00:00')",
        {rt::Variant(id)});
    // Rows of other templates without a type: a day and a month get 3 (the repair tests the day
    // first), a weekday 1, nothing 2; a typed row keeps its type.
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentPeriodical (DocumentID, DayOfWeekID, DayOfMonthID, MonthOfYearID, PeriodTypeID) "
        "VALUES (901, NULL, 5, 6, NULL), (902, 3, NULL, NULL, 0), (903, NULL, NULL, NULL, NULL), "
        "(904, NULL, 5, 6, 4)");
    open(id);
    ASSERT_FALSE(panel->DataHasChanged());
    // Another hand changed the row meanwhile: the unchanged panel still writes its own values.
    db->ExecuteNonQuery("UPDATE docDocumentPeriodical SET DayOfWeekID = 6, PeriodTypeID = Null WHERE DocumentID = ?",
                        {rt::Variant(id)});
    ASSERT_EQ(save(), "");
    EXPECT_EQ(stored(id), "2|Null|Null|0|1|21");
    // In order of the records: 901 has a day and gets 3, 902 has a weekday and gets 1, its old
    // type 0 counting as none, 903 has nothing and gets 2, and 904 keeps its 4.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(PeriodTypeID, ',') FROM (SELECT PeriodTypeID FROM docDocumentPeriodical "
                    "WHERE DocumentID > 900 ORDER BY DocumentID)"),
              "3,1,2,4");
    EXPECT_EQ(rows(id), 1);
}

TEST_F(PeriodicalPanel, SwitchingToOrFromYearlyOrAnyPeriodValueCountsAsAChange) {
    const std::int32_t id = addDocument("cambios");
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentPeriodical (DocumentID, ModuleID, DayOfWeekID, StartOn) "
        "VALUES (?, 21, 2, '2026-01-05 00:00:00')",
        {rt::Variant(id)});
    open(id);
    // The text the panel compares to detect changes begins with a flag: "-1" while the frequency
    // is not yearly, "0" once it is.
    EXPECT_EQ(panel->cadena().substr(0, 2), "-1");
    choose(PeriodicalFrequency::Yearly);
    EXPECT_EQ(panel->cadena().substr(0, 1), "0");
    EXPECT_TRUE(panel->DataHasChanged());
    // Back at the loaded values the panel is unchanged again. The test for changes compares with
    // what was loaded and does not remember that something was touched.
    choose(PeriodicalFrequency::Weekly);
    EXPECT_FALSE(panel->DataHasChanged());
    // A weekday or another frequency chosen alone is a change too, so closing asks to save it.
    pick(panel->cboDayOfWeek, 4);
    EXPECT_TRUE(panel->DataHasChanged());
    pick(panel->cboDayOfWeek, 2);
    choose(PeriodicalFrequency::Monthly);
    EXPECT_TRUE(panel->DataHasChanged());
    choose(PeriodicalFrequency::Weekly);
    EXPECT_FALSE(panel->DataHasChanged());
    // Cleared for a new record, the panel is unchanged until the user changes a value.
    window->ID = 0;
    // Clearing also sets a new starting point for the comparison. Without it the panel would still
    // be measured against the weekly Monday loaded above and count as changed.
    panel->ClearData();
    EXPECT_FALSE(panel->DataHasChanged());
    EXPECT_TRUE(panel->optFrecuency[2]->isChecked());
    pickType(kInvoices);
    EXPECT_TRUE(panel->DataHasChanged());
}

TEST_F(PeriodicalPanel, ACopyGetsARowOfItsOwn) {
    const std::int32_t source = addDocument("origen");
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentPeriodical (DocumentID, ModuleID, DayOfMonthID, Fortnightly, "
        "PeriodTypeID, StartOn) VALUES (?, 21, 9, 0, 3, '2026-01-05 00:00:00')",
        {rt::Variant(source)});
    open(source);
    ASSERT_EQ(panel->frequency(), PeriodicalFrequency::Monthly);
    // The copy: the window keeps the panel's values for a record not saved yet.
    window->CopyOfID = source;
    // ID 0 makes the next save create a record, while the panel keeps the values it loaded from
    // the source. They have to be written under the new key and not back to the source's row.
    window->ID = 0;
    panel->UnlockFields();
    ASSERT_EQ(save(), "");
    const std::int32_t copy = window->ID;
    ASSERT_NE(copy, source);
    EXPECT_EQ(stored(copy), "Null|9|Null|0|3|21");
    EXPECT_EQ(stored(source), "Null|9|Null|0|3|21");
    // Saved again, the copy keeps its one row.
    pick(panel->cboDayOfMonth, 20);
    // The window has the copy's key by now, so this save must replace the values of the existing
    // row: day 20 instead of 9, and still one row.
    ASSERT_EQ(save(), "");
    EXPECT_EQ(rows(copy), 1);
    EXPECT_EQ(stored(copy), "Null|20|Null|0|3|21");
    EXPECT_EQ(stored(source), "Null|9|Null|0|3|21");
}

TEST_F(PeriodicalPanel, ListsHoldTheWeekdaysThirtyOneDaysAndTwelveSpanishMonths) {
    open(0);
    panel->FillPeriodLists();  // filled again: nothing is doubled
    ASSERT_EQ(panel->cboMonthOfYear->ListCount(), 12);
    const char* months[] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                            "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
    for (int m = 0; m < 12; ++m) {
        SCOPED_TRACE(m);
        // Compared in lower case, so only the names count and not how the list capitalises them.
        // The item data is the month number, one more than the position: "enero" at 0 carries 1.
        EXPECT_EQ(panel->cboMonthOfYear->List(m).toLower().toStdString(), months[m]);
        EXPECT_EQ(panel->cboMonthOfYear->ItemData(m), m + 1);
    }
    ASSERT_EQ(panel->cboDayOfMonth->ListCount(), 31);
    EXPECT_EQ(panel->cboDayOfMonth->List(30), "31");
    EXPECT_EQ(panel->cboDayOfMonth->ItemData(30), 31);
    ASSERT_EQ(panel->cboDayOfWeek->ListCount(), 7);
    EXPECT_EQ(panel->cboDayOfWeek->List(0), "Lunes");
    // The list starts on Monday, but the numbers count from Sunday: Monday is 2 and Sunday, last
    // at position 6, is 1. A position must therefore not be used as a weekday number.
    EXPECT_EQ(panel->cboDayOfWeek->ItemData(0), 2);
    EXPECT_EQ(panel->cboDayOfWeek->ItemData(6), 1);
    // The document types: modules below type 200, named with their recipient.
    const int invoices = panel->cboDocumentType->findItemData(kInvoices);
    ASSERT_GE(invoices, 0);
    EXPECT_EQ(panel->cboDocumentType->List(invoices), "Facturas (Cliente)");
}

TEST_F(PeriodicalPanel, ATemplateWithoutSettingsIsRefusedUntilItHasThem) {
    const std::int32_t id = addDocument("plantilla");
    window->ID = id;
    // As the panel never loads, the validation cannot take the answer from its controls. It
    // depends on the record having a settings row in the table, as the insert further down shows.
    panel = place(new panels::ucPeriodical);  // placed, never shown
    messages.clear();
    EXPECT_FALSE(document::ValidDataAllPanels(win()));
    EXPECT_EQ(lastMessage(), "Tiene que configurar las opciones del documento periodico");
    window->DocumentTypeID = 50;  // another kind of document needs none
    EXPECT_TRUE(document::ValidDataAllPanels(win()));
    window->DocumentTypeID = 200;
    // A row with no period values is enough here; the check asks only whether the template has
    // settings.
    db->ExecuteNonQuery("INSERT INTO docDocumentPeriodical (DocumentID, ModuleID) VALUES (?, 21)", {rt::Variant(id)});
    EXPECT_TRUE(document::ValidDataAllPanels(win()));
}

TEST_F(PeriodicalPanel, TheGeneratorListsTheSavedTemplateAsDue) {
    const std::int32_t id = addDocument("Renta semanal");
    open(id);
    pickType(kInvoices);
    pick(panel->cboDayOfWeek, 2);
    // Starting twenty days back gives the generator past dates to list. Both ends may or may not
    // fall on a Monday, depending on the day the test runs, so the checks below accept two or
    // three.
    panel->dtpStartOn->setValue(QDateTime(QDate::currentDate().addDays(-20), QTime(0, 0)));
    ASSERT_TRUE(document::ValidDataAllPanels(win()));
    ASSERT_EQ(save(), "");
    ASSERT_GT(generation::RebuildPeriodicalDueList(rt::Now()), 0);
    // Twenty days hold two or three Mondays.
    const int due =
        count("SELECT COUNT(*) FROM TempDocumentPeriodical WHERE PeriodicalDocumentID = ? AND ModuleID = 21",
              {rt::Variant(id)});
    EXPECT_GE(due, 2);
    EXPECT_LE(due, 3);
    // Switched off, it lists nothing.
    open(id);
    panel->chkDocumentPeriodicalDisabled->setChecked(true);
    ASSERT_EQ(save(), "");
    // The rebuild must also drop the rows listed for this template the first time, otherwise the
    // count would still find them.
    generation::RebuildPeriodicalDueList(rt::Now());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TempDocumentPeriodical WHERE PeriodicalDocumentID = ?", {rt::Variant(id)}),
              0);
}

TEST_F(PeriodicalPanel, AReadOnlyTemplateLoadsLocked) {
    const std::int32_t id = addDocument("cerrada");
    // Set before the panel is opened, because the lock is applied while it loads.
    window->AllowEdit = false;
    open(id);
    // The lock takes two forms: the lists are marked as locked, while the option buttons are
    // disabled.
    EXPECT_TRUE(ui::isLocked(panel->cboDocumentType));
    EXPECT_FALSE(panel->optFrecuency[1]->isEnabled());
    window->AllowEdit = true;
}

}  // namespace
