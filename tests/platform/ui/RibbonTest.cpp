// The ribbon built from a plain description: a click reaches the command of its row, a control
// whose parameter says VISIBLE=0 stays hidden, states are refreshed on demand, and the layout
// survives as text.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLayout>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "platform/ui/Ribbon.h"
#include "platform/ui/RibbonModel.h"

using ui::RibbonControl;
using ui::RibbonControlDef;
using ui::RibbonControlType;

namespace {

// Builds a ribbon from plain definitions and checks it through its real buttons, menus and widths.
// The fixture plays the window: on Execute it looks up the command for the control's key in rows,
// and on Update it sets visibility and checked state. A click travels from button or action to
// Execute, and a new round of Update follows the command. The two RibbonModel tests at the end
// call the fold calculation and the parameter lookup directly, without a ribbon.
RibbonControlDef control(std::int32_t id, std::int32_t controlId, const char* caption, const char* command,
                         std::string_view flags = {}) {
    RibbonControlDef d;
    d.id = id;
    d.caption = caption;
    d.commandName = command;
    // controlId is kept only inside this text, from which the lookup key is made. The control's
    // own id plays no part in finding its command.
    d.parameter = ui::ribbonParameter(controlId, flags);
    return d;
}

// A ribbon as the engine would describe it from a module's rows, with the window's routing.
class RibbonFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ui::RibbonDef def;
        ui::RibbonTabDef tab{1, "General", {}};
        ui::RibbonGroupDef files{1, "Archivos", false, {}};
        // Two numbers with different uses: findControl takes the first, 101, while the second, 11,
        // becomes the key ID11 that leads to "Save" in rows.
        files.controls.push_back(control(101, 11, "&Guardar", "Save"));
        files.controls.push_back(control(102, 12, "&Suprimir", "Delete", "VISIBLE=0"));
        RibbonControlDef print = control(103, 18, "Imprimir", "PrintDocPopup");
        // Both this pop-up and the split button below have a command and a menu. Pressing the
        // pop-up opens its menu, while the main part of the split button runs its own command.
        print.type = RibbonControlType::Popup;
        print.items.push_back(control(104, 20, "Impresión rápida", "PrintDoc"));
        print.items.push_back(control(105, 21, "Vista Previa", "PrintPreview"));
        files.controls.push_back(print);
        RibbonControlDef convert = control(106, 30, "Facturar", "CopyToInvoice");
        convert.type = RibbonControlType::SplitButton;
        convert.items.push_back(control(107, 31, "Remisionar", "CopyToSale"));
        files.controls.push_back(convert);
        ui::RibbonGroupDef show{2, "Mostrar", false, {}};
        show.controls.push_back(control(108, 4, "Resumen", "OpenSummary"));
        show.controls.push_back(control(109, 5, "&General", "OpenGeneral"));
        // The groups are copied here and the tab on the next line, so later changes to files, show
        // or tab would not reach def.
        tab.groups = {files, show};
        def.tabs.push_back(tab);
        def.systemMenu.push_back(control(110, 22, "Cerrar", "Exit"));
        // A second control with the key of 101: 111 also carries 11, so both lead to the same row
        // and run "Save".
        def.quickAccess.push_back(control(111, 11, "&Guardar", "Save"));
        rows = {{"ID11", "Save"},         {"ID12", "Delete"},        {"ID18", "PrintDocPopup"}, {"ID20", "PrintDoc"},
                {"ID21", "PrintPreview"}, {"ID30", "CopyToInvoice"}, {"ID31", "CopyToSale"},    {"ID4", "OpenSummary"},
                {"ID5", "OpenGeneral"},   {"ID22", "Exit"}};

        ribbon = std::make_unique<ui::Ribbon>();
        QObject::connect(ribbon.get(), &ui::Ribbon::Execute, [this](RibbonControl* c) {
            // The command comes from rows, not from the control's own CommandName. A key without a
            // row gives nullopt, which ribbonCommandFor turns into an empty command.
            executed.push_back(ui::ribbonCommandFor(*c, [this](std::string_view key) -> std::optional<std::string> {
                auto f = rows.find(std::string(key));
                if (f == rows.end()) return std::nullopt;
                return f->second;
            }));
        });
        QObject::connect(ribbon.get(), &ui::Ribbon::Update, [this](RibbonControl* c) {
            // Goes up once per control asked, so a full round adds as many as controls() holds.
            ++updates;
            // The window's first state rule, then one rule that follows the shown panel.
            if (c->Id() > 0 && !c->CommandName().empty() && ui::ribbonParameterHidden(c->Parameter())) {
                c->setVisible(false);
                return;
            }
            // The checked state follows panelOpened. The Execute handler above merely records
            // commands, so a test that "switches" the panel has to set this field itself.
            if (c->CommandName() == "OpenSummary") c->setChecked(panelOpened == "ucSummary");
            if (c->CommandName() == "OpenGeneral") c->setChecked(panelOpened == "ucGeneral");
        });
        // Comes after both connects, because the first round of Update belongs to this start: it
        // hides "Suprimir" and checks "General". Connected later, the handler would miss it.
        ribbon->build(def);
        ribbon->show();
    }

    std::map<std::string, std::string> rows;
    std::unique_ptr<ui::Ribbon> ribbon;
    std::vector<std::string> executed;
    std::string panelOpened = "ucGeneral";
    int updates = 0;
};

TEST_F(RibbonFixture, ClickRunsTheCommandOfTheControlsRow) {
    QToolButton* save = ribbon->buttonFor(ribbon->findControl(101));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_EQ(executed, std::vector<std::string>{"Save"});

    // Pop-up items, the split button's own part and its items, the system menu, the quick-access bar.
    ribbon->actionFor(ribbon->findControl(105))->trigger();
    // Clicks the main part of the split button, which runs "CopyToInvoice" itself; its menu item
    // is triggered separately on the next line.
    ribbon->buttonFor(ribbon->findControl(106))->click();
    ribbon->actionFor(ribbon->findControl(107))->trigger();
    ribbon->actionFor(ribbon->findControl(110))->trigger();
    ribbon->quickAccessBar()->actions().at(0)->trigger();
    EXPECT_EQ(executed,
              (std::vector<std::string>{"Save", "PrintPreview", "CopyToInvoice", "CopyToSale", "Exit", "Save"}));
}

TEST_F(RibbonFixture, PopupButtonOnlyOpensItsMenu) {
    RibbonControl* print = ribbon->findControl(103);
    QToolButton* b = ribbon->buttonFor(print);
    ASSERT_NE(b, nullptr);
    // InstantPopup makes any press open the menu without triggering the button, while
    // MenuButtonPopup keeps a separate arrow for the menu.
    EXPECT_EQ(b->popupMode(), QToolButton::InstantPopup);
    ASSERT_NE(b->menu(), nullptr);
    EXPECT_EQ(b->menu()->actions().size(), 2);
    EXPECT_EQ(ribbon->buttonFor(ribbon->findControl(106))->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(ribbon->findControl(104)->parent(), print);
}

TEST_F(RibbonFixture, ParameterWithVisibleZeroHidesTheControl) {
    RibbonControl* del = ribbon->findControl(102);
    EXPECT_FALSE(del->Visible());
    // isHidden reports the button's own state; isVisible would also be false when some parent is
    // not shown.
    EXPECT_TRUE(ribbon->buttonFor(del)->isHidden());
    // Whatever code does in between, the next refresh hides it again.
    del->setVisible(true);
    EXPECT_FALSE(ribbon->buttonFor(del)->isHidden());
    ribbon->refreshStates();
    EXPECT_FALSE(del->Visible());
    EXPECT_TRUE(ribbon->buttonFor(del)->isHidden());
    EXPECT_TRUE(ribbon->findControl(101)->Visible());
}

TEST_F(RibbonFixture, StatesRefreshAfterLoadAfterCommandsAndOnDemandOnly) {
    // Updates are measured in whole rounds of this size, so the test keeps working when controls
    // are added to the fixture.
    int perRefresh = static_cast<int>(ribbon->controls().size());
    EXPECT_EQ(updates, perRefresh);  // once after the build
    // Finds "OpenGeneral" although the case differs.
    RibbonControl* general = ribbon->findByCommand("opengeneral");
    EXPECT_TRUE(general->Checked());
    EXPECT_TRUE(ribbon->actionFor(general)->isChecked());

    // Paints at once, and processEvents then runs whatever that queued, so an update caused by
    // painting would be counted by now.
    ribbon->repaint();
    QApplication::processEvents();
    EXPECT_EQ(updates, perRefresh);  // painting asks nothing

    // Set before the trigger, since the round of Update that follows the command reads it.
    panelOpened = "ucSummary";  // a command switches the panel
    ribbon->actionFor(ribbon->findByCommand("OpenSummary"))->trigger();
    // One round from the build and one from the command. It is counted right after trigger(), so
    // this refresh does not wait for the event loop.
    EXPECT_EQ(updates, 2 * perRefresh);
    EXPECT_TRUE(ribbon->findByCommand("OpenSummary")->Checked());
    EXPECT_FALSE(general->Checked());
    EXPECT_FALSE(ribbon->actionFor(general)->isChecked());

    // Requests are queued and merged: two of them before the events run add a single round, giving
    // 3 and not 4.
    ribbon->requestRefresh();
    ribbon->requestRefresh();
    QApplication::processEvents();
    EXPECT_EQ(updates, 3 * perRefresh);
}

TEST_F(RibbonFixture, CaptionEnabledAndGroupsFollowTheModel) {
    RibbonControl* del = ribbon->findControl(102);
    // The changes in this test reach the action and the button directly, with no refresh in
    // between.
    del->setCaption("Reactivar");
    EXPECT_EQ(ribbon->actionFor(del)->text(), "Reactivar");
    RibbonControl* save = ribbon->findControl(101);
    save->setEnabled(false);
    EXPECT_FALSE(ribbon->actionFor(save)->isEnabled());
    EXPECT_FALSE(ribbon->buttonFor(save)->isEnabled());
    ribbon->setGroupVisible(2, false);
    EXPECT_FALSE(ribbon->isGroupVisible(2));
    // Groups are also found by caption whatever the case: "archivos" is group 1, "Archivos".
    ribbon->setGroupVisible(QString("archivos"), false);
    EXPECT_FALSE(ribbon->isGroupVisible(1));
}

TEST_F(RibbonFixture, MinimiseAndRestoreControlsAndLayoutText) {
    ASSERT_EQ(ribbon->tabCount(), 1);
    EXPECT_EQ(ribbon->tabCaption(0), "General");
    RibbonControl* minimize = ribbon->findControl(ui::kRibbonMinimizeId);
    RibbonControl* restore = ribbon->findControl(ui::kRibbonRestoreId);
    ASSERT_NE(minimize, nullptr);
    ASSERT_NE(restore, nullptr);
    // The window's handling of the two fixed ids.
    QObject::connect(ribbon.get(), &ui::Ribbon::Execute, [this](RibbonControl* c) {
        if (c->Id() == ui::kRibbonMinimizeId || c->Id() == ui::kRibbonRestoreId)
            ribbon->setMinimized(!ribbon->Minimized());
    });
    // Added beside the fixture's handler. Qt calls slots in the order they were connected, so this
    // one has the last word on the two controls.
    QObject::connect(ribbon.get(), &ui::Ribbon::Update, [this](RibbonControl* c) {
        if (c->Id() == ui::kRibbonMinimizeId) c->setVisible(!ribbon->Minimized());
        if (c->Id() == ui::kRibbonRestoreId) c->setVisible(ribbon->Minimized());
    });
    int fullHeight = ribbon->sizeHint().height();
    // The click raises Execute, the handler above toggles the state, and the refresh after the
    // command swaps which of the two controls is visible.
    ribbon->buttonFor(minimize)->click();
    EXPECT_TRUE(ribbon->Minimized());
    EXPECT_LT(ribbon->sizeHint().height(), fullHeight);
    EXPECT_FALSE(minimize->Visible());
    EXPECT_TRUE(restore->Visible());
    std::string layout = ribbon->saveLayout();
    EXPECT_EQ(layout, "Minimized=1;Tab=0");

    ui::Ribbon other;
    other.restoreLayout(layout);
    EXPECT_TRUE(other.Minimized());
    // Four parts that cannot be used: an unknown word, an empty one, a value that is no number and
    // a tab out of range. None of them may disturb the state restored before.
    other.restoreLayout("basura;;Minimized=x;Tab=99");
    EXPECT_TRUE(other.Minimized());
    other.restoreLayout("Minimized=0");
    EXPECT_FALSE(other.Minimized());
}

TEST_F(RibbonFixture, GroupsFoldFromTheRightWhenTheWidthRunsOutAndUnfoldWhenItReturns) {
    ribbon->resize(2000, ribbon->height());
    // Gives queued layout work a chance to run before the folding is asked for; the later resizes
    // do the same.
    QApplication::processEvents();
    EXPECT_FALSE(ribbon->isGroupFolded(1));
    EXPECT_FALSE(ribbon->isGroupFolded(2));
    const QList<QGroupBox*> boxes = ribbon->findChildren<QGroupBox*>();
    ASSERT_EQ(boxes.size(), 2);
    // Measured while both groups are whole. The widths depend on font and style, so the limits
    // below are derived from them instead of being fixed numbers.
    const int archivos = boxes.at(0)->sizeHint().width();
    const int whole = archivos + boxes.at(1)->sizeHint().width();

    // Room for the first group whole and the second folded: only the right one folds.
    ribbon->resize(archivos + 120, ribbon->height());
    QApplication::processEvents();
    EXPECT_FALSE(ribbon->isGroupFolded(1));
    ASSERT_TRUE(ribbon->isGroupFolded(2));
    QToolButton* mostrar = ribbon->foldedButtonFor(2);
    ASSERT_NE(mostrar, nullptr);
    EXPECT_FALSE(mostrar->isHidden());
    EXPECT_EQ(mostrar->text(), "Mostrar");
    EXPECT_TRUE(ribbon->buttonFor(ribbon->findControl(108))->isHidden() ||
                !ribbon->buttonFor(ribbon->findControl(108))->isVisible());
    // Its drop-down offers the group's commands, and a pick runs the command of the row.
    ASSERT_NE(mostrar->menu(), nullptr);
    QStringList offered;
    for (QAction* a : mostrar->menu()->actions()) offered << a->text();
    EXPECT_EQ(offered, (QStringList{"Resumen", "&General"}));
    // Entry 0 is "Resumen", control 108, whose key ID4 leads to "OpenSummary".
    mostrar->menu()->actions().at(0)->trigger();
    EXPECT_EQ(executed, std::vector<std::string>{"OpenSummary"});

    // Narrower still (in a window that lets it): both fold; a split button is a submenu with its own
    // command first, and a hidden control is hidden in the menu as well.
    ribbon->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // A widget cannot be made narrower than its minimum, so the layout's constraint and the
    // explicit minimum both have to go before the resize to 60.
    ribbon->setMinimumSize(0, 0);
    ribbon->resize(60, ribbon->height());
    QApplication::processEvents();
    EXPECT_TRUE(ribbon->isGroupFolded(1));
    EXPECT_TRUE(ribbon->isGroupFolded(2));
    QMenu* archivosMenu = ribbon->foldedButtonFor(1)->menu();
    ASSERT_NE(archivosMenu, nullptr);
    // Entry 3 is the fourth control of the group, after "&Guardar", "&Suprimir" and "Imprimir".
    QAction* facturar = archivosMenu->actions().at(3);
    ASSERT_NE(facturar->menu(), nullptr);
    EXPECT_EQ(facturar->text(), "Facturar");
    // The menu reuses the action objects of the whole group rather than copies, so state and
    // trigger stay the same in both places.
    EXPECT_EQ(facturar->menu()->actions().at(0), ribbon->actionFor(ribbon->findControl(106)));
    EXPECT_EQ(facturar->menu()->actions().last(), ribbon->actionFor(ribbon->findControl(107)));
    EXPECT_FALSE(archivosMenu->actions().at(1)->isVisible());  // "Suprimir", VISIBLE=0
    // The submenu has an action of its own, which must follow the enabled state of the split
    // button it stands for.
    ribbon->findControl(106)->setEnabled(false);
    EXPECT_FALSE(facturar->isEnabled());
    // The ribbon never asks its window for the width of its whole groups; the folded row, still too
    // wide, scrolls.
    EXPECT_LT(ribbon->minimumSizeHint().width(), whole);
    auto* row = ribbon->findChild<QScrollArea*>();
    ASSERT_NE(row, nullptr);
    // A maximum above 0 means the content is wider than the view; back at 2000 pixels it must be 0
    // again.
    EXPECT_GT(row->horizontalScrollBar()->maximum(), 0);

    ribbon->resize(2000, ribbon->height());
    QApplication::processEvents();
    EXPECT_FALSE(ribbon->isGroupFolded(1));
    EXPECT_FALSE(ribbon->isGroupFolded(2));
    EXPECT_TRUE(ribbon->foldedButtonFor(2)->isHidden());
    EXPECT_EQ(row->horizontalScrollBar()->maximum(), 0);
}

TEST_F(RibbonFixture, AControlIsReachableOnlyWhenItsPopupAndGroupAreShownAndEnabled) {
    // Control 105 sits in pop-up 103, which sits in group 1, so each level can cut it off. The
    // test breaks one level at a time and restores it before the next, so every result has a
    // single cause.
    RibbonControl* preview = ribbon->findControl(105);
    EXPECT_TRUE(ribbon->reachable(preview));
    EXPECT_FALSE(ribbon->reachable(ribbon->findControl(102)));  // hidden itself
    ribbon->findControl(103)->setEnabled(false);                // its pop-up greyed
    EXPECT_FALSE(ribbon->reachable(preview));
    ribbon->findControl(103)->setEnabled(true);
    ribbon->findControl(103)->setVisible(false);
    EXPECT_FALSE(ribbon->reachable(preview));
    ribbon->findControl(103)->setVisible(true);
    ribbon->setGroupVisible(1, false);  // its group taken away by the module
    EXPECT_FALSE(ribbon->reachable(preview));
    ribbon->setGroupVisible(1, true);
    EXPECT_TRUE(ribbon->reachable(preview));
    // A folded group is one drop-down away.
    ribbon->resize(60, ribbon->height());
    QApplication::processEvents();
    EXPECT_TRUE(ribbon->isGroupFolded(1));
    EXPECT_TRUE(ribbon->reachable(preview));
    // The system menu lies outside the groups, so folding them does not affect it.
    EXPECT_TRUE(ribbon->reachable(ribbon->findControl(110)));  // the system menu
}

TEST(RibbonModel, GroupsFoldFromTheRightUntilTheRowFits) {
    // Three groups of 300, 500 and 200 pixels whole, 80 folded; 4 between groups, 4 of margins.
    const std::vector<int> full{300, 500, 200}, folded{80, 80, 80};
    // Folding saves 200 - 80 = 120, then 500 - 80 = 420, then 300 - 80 = 220 pixels. The cases sit
    // on both sides of each limit: 892 still holds with one group folded, 891 needs the second.
    // All folded take 4 + 80 + 4 + 80 + 4 + 80 = 252, so at 10 there is nothing left to fold.
    struct Case {
        int available;
        std::vector<bool> expected;
    } cases[] = {
        {1012, {false, false, false}},  // 4 + 300 + 4 + 500 + 4 + 200 = 1012: fits exactly
        {1011, {false, false, true}},   // the right one folds first
        {892, {false, false, true}},    // 1012 - 120 = 892
        {891, {false, true, true}},     // then the middle one
        {472, {false, true, true}},     // 892 - 420
        {471, {true, true, true}},      // then all; narrower the row scrolls
        {10, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available);
        EXPECT_EQ(ui::foldedRibbonGroups(full, folded, 4, 4, c.available), c.expected);
    }
    // A group whose folded button is no narrower stays whole; none at all gives an empty row.
    EXPECT_EQ(ui::foldedRibbonGroups({300, 60}, {80, 80}, 4, 4, 100), (std::vector<bool>{true, false}));
    EXPECT_TRUE(ui::foldedRibbonGroups({}, {}, 4, 4, 0).empty());
}

TEST(RibbonModel, ParameterKeyAndCommandLookup) {
    std::string p = ui::ribbonParameter(1234, "VISIBLE=0");
    EXPECT_EQ(p.size(), 24u);
    EXPECT_EQ(ui::ribbonControlKey(p), "ID1234");
    EXPECT_TRUE(ui::ribbonParameterHidden(p));
    // The flag is matched with its case, so a lower-case "visible=0" does not hide the control.
    EXPECT_FALSE(ui::ribbonParameterHidden(ui::ribbonParameter(5, "visible=0")));
    EXPECT_EQ(ui::ribbonControlKey(""), "");
    // A text too short to hold a number still gives the bare "ID", while an empty one gives an
    // empty key.
    EXPECT_EQ(ui::ribbonControlKey("short"), "ID");

    // Knows a single key, ID7. The other parameters below, ID8 as well as the empty and the short
    // text, must come back as an empty command.
    auto lookup = [](std::string_view key) -> std::optional<std::string> {
        if (key == "ID7") return std::string("OpenSummary");
        return std::nullopt;
    };
    struct Case {
        std::string parameter;
        std::string command;
    } cases[] = {
        {ui::ribbonParameter(7), "OpenSummary"},
        {ui::ribbonParameter(8), ""},
        {"", ""},
        {"corto", ""},
    };
    for (const auto& c : cases) {
        RibbonControlDef d;
        d.id = 1;
        d.parameter = c.parameter;
        RibbonControl rc(d);
        EXPECT_EQ(ui::ribbonCommandFor(rc, lookup), c.command) << c.parameter;
    }
}

}  // namespace
