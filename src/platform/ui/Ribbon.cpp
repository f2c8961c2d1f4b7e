/*
 * Turns a RibbonDef into Qt widgets and keeps them in step with a list of RibbonControl objects.
 * build() makes an Entry for each control, tying it to the action and button that show it; a
 * change to a control calls apply(), which copies its state to those widgets. A click goes the
 * other way: the action calls execute(), which emits Execute and then has refreshStates() emit
 * Update for the controls. fitGroups() ends each refresh, since shown or hidden controls change
 * the widths, and decides which groups appear as boxes and which as drop-down buttons. Control
 * pointers handed out hold until the next build() or clear().
 */
#include "platform/ui/Ribbon.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/QtConvert.h"
#include "runtime/Text.h"

namespace ui {

namespace {

// The row of groups of a tab.
constexpr int kRowMargin = 2;
// build() gives these two to the row's layout and fitGroups() adds them up again, so both must use
// the same values.
constexpr int kRowSpacing = 4;

// Marks a routine running until it returns, so that what it sets off does not start it again.
class Running {
public:
    // The destructor clears the flag on every way out, an early return or an exception included.
    // Copying is barred because the first copy to die would clear the flag too soon.
    explicit Running(bool& flag) : flag_(flag) { flag_ = true; }
    ~Running() { flag_ = false; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    bool& flag_;
};

}  // namespace

Ribbon::Ribbon(QWidget* parent)
    : QWidget(parent),
      systemButton_(new QToolButton(this)),
      quickAccess_(new QToolBar(this)),
      tabs_(new QTabBar(this)),
      pages_(new QStackedWidget(this)),
      cornerBox_(new QWidget(this)) {
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(4);
    systemButton_->setPopupMode(QToolButton::InstantPopup);
    systemButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    quickAccess_->setIconSize(QSize(16, 16));
    quickAccess_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    top->addWidget(systemButton_);
    top->addWidget(quickAccess_);
    top->addStretch(1);

    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->addWidget(tabs_);
    tabRow->addStretch(1);
    auto* corner = new QHBoxLayout(cornerBox_);
    corner->setContentsMargins(0, 0, 0, 0);
    tabRow->addWidget(cornerBox_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addLayout(tabRow);
    layout->addWidget(pages_);
    // The height is fixed to the size hint, so the ribbon takes only the room its rows ask for.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // Tab i shows page i, so tabs and pages must be added and removed in step.
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
}

Ribbon::~Ribbon() {
    // The listeners capture this ribbon, so they are dropped before its members start to go.
    for (auto& e : entries_) e->control->setChangeListener({});
}

void Ribbon::clear() {
    for (auto& e : entries_) {
        e->control->setChangeListener({});
        // The button goes first and takes the menus it owns with it. The entry's pointers are
        // QPointers, so an action that died with such a menu reads as null here and the next
        // delete does nothing.
        delete e->button;
        delete e->action;
    }
    entries_.clear();
    while (tabs_->count() > 0) tabs_->removeTab(0);
    while (pages_->count() > 0) {
        QWidget* w = pages_->widget(0);
        // removeWidget() only takes the page out of the stack; the delete frees it with its group
        // boxes and folded buttons.
        pages_->removeWidget(w);
        delete w;
    }
    groups_.clear();
    quickAccess_->clear();
    if (QMenu* m = systemButton_->menu()) {
        systemButton_->setMenu(nullptr);
        delete m;
    }
    qDeleteAll(cornerBox_->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly));
}

QIcon Ribbon::iconFor(const std::string& file) const {
    if (file.empty()) return {};
    // filePath() returns an absolute name unchanged, so the icon folder serves relative names
    // only. A missing file gives an empty icon and the control shows its text alone.
    QString path = iconFolder_.empty() ? qs(file) : QDir(qs(iconFolder_)).filePath(qs(file));
    if (!QFile::exists(path)) return {};
    return QIcon(path);
}

RibbonControl* Ribbon::addControl(const RibbonControlDef& def, RibbonControl* parent) {
    auto entry = std::make_unique<Entry>();
    RibbonControlDef start = def;
    // A control whose parameter says VISIBLE=0 starts hidden.
    if (ribbonParameterHidden(def.parameter)) start.visible = false;
    entry->control = std::make_unique<RibbonControl>(start, parent);
    RibbonControl* c = entry->control.get();
    // Entries are held by pointer, so a growing vector does not move the controls that actions,
    // listeners and child controls point to. A parent is added before its items, which gives
    // controls() its order.
    entries_.push_back(std::move(entry));
    c->setChangeListener([this](RibbonControl& rc) { apply(rc); });
    return c;
}

// Needs the control's entry to exist, so addControl() comes first. Icon and tooltip are set here
// once; apply() later updates only text, visibility, enabled state and check mark.
QAction* Ribbon::makeAction(RibbonControl* control) {
    auto* action = new QAction(qs(control->Caption()), this);
    action->setIcon(iconFor(control->iconFile()));
    if (!control->description().empty()) action->setToolTip(qs(control->description()));
    QPointer<Ribbon> self(this);
    connect(action, &QAction::triggered, this, [self, control] {
        if (self) self->execute(control);
    });
    // Recorded before apply(), which finds the action through the entry.
    entryFor(control)->action = action;
    apply(*control);
    return action;
}

// Builds a menu and, by recursion, its submenus, each owned by the menu above it, so deleting the
// outermost one frees them all.
QMenu* Ribbon::makeMenu(const std::vector<RibbonControlDef>& items, RibbonControl* parent, QWidget* owner) {
    auto* menu = new QMenu(owner);
    for (const auto& itemDef : items) {
        RibbonControl* item = addControl(itemDef, parent);
        // A group mark on the first item draws no line, as there is nothing above it to part from.
        if (itemDef.beginGroup && !menu->isEmpty()) menu->addSeparator();
        if (!itemDef.items.empty()) {
            QMenu* sub = makeMenu(itemDef.items, item, menu);
            sub->setTitle(qs(item->Caption()));
            // An item with items of its own is shown by the submenu's action. That action is not
            // connected to execute(), so opening the submenu raises nothing.
            QAction* a = menu->addMenu(sub);
            entryFor(item)->action = a;
            apply(*item);
        } else {
            menu->addAction(makeAction(item));
        }
    }
    return menu;
}

QToolButton* Ribbon::makeButton(RibbonControl* control, const RibbonControlDef& def, QWidget* owner) {
    auto* button = new QToolButton(owner);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    QAction* action = makeAction(control);
    if (def.type != RibbonControlType::Button) {
        QMenu* menu = makeMenu(def.items, control, button);
        if (def.type == RibbonControlType::Popup) {
            // A pop-up runs nothing itself: its click opens the menu.
            disconnect(action, &QAction::triggered, this, nullptr);
            // The menu is also hung on the action, so that the action opens the same items when
            // makeFoldedButton() puts it into a group's drop-down menu.
            action->setMenu(menu);
            button->setPopupMode(QToolButton::InstantPopup);
        } else {
            // The main part of the button runs the command and the arrow opens the menu.
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        button->setMenu(menu);
    }
    button->setDefaultAction(action);
    entryFor(control)->button = button;
    // Applied again because makeAction() ran before the button was recorded, and a tool button
    // does not hide itself when its default action is hidden.
    apply(*control);
    return button;
}

void Ribbon::build(const RibbonDef& def) {
    clear();
    // Must be set before any control is made, since makeAction() looks up icons in it.
    iconFolder_ = def.iconFolder;
    for (const auto& tab : def.tabs) {
        // The row scrolls sideways only when even its folded groups do not fit.
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* page = new QWidget;
        auto* row = new QHBoxLayout(page);
        row->setContentsMargins(kRowMargin, kRowMargin, kRowMargin, kRowMargin);
        row->setSpacing(kRowSpacing);
        for (const auto& group : tab.groups) {
            auto* box = new QGroupBox(qs(group.caption), page);
            box->setAlignment(Qt::AlignHCenter);
            auto* line = new QHBoxLayout(box);
            line->setContentsMargins(2, 2, 2, 2);
            line->setSpacing(2);
            // The place this group will take when it is pushed below. The count runs on across
            // tabs: after a first tab with two groups, the second tab starts at 2.
            const int index = static_cast<int>(groups_.size());
            std::vector<RibbonControl*> members;
            for (const auto& cdef : group.controls) {
                RibbonControl* c = addControl(cdef, nullptr);
                entryFor(c)->group = index;
                line->addWidget(makeButton(c, cdef, box));
                members.push_back(c);
            }
            row->addWidget(box);
            // Made after the controls, whose actions and menus it reuses. Box and folded button
            // sit side by side in the row, and fitGroups() shows one of them at most.
            QToolButton* folded = makeFoldedButton(group, members, page);
            row->addWidget(folded);
            folded->hide();
            Group g;
            g.id = group.id;
            // The page is not in the stack yet, so the count is the index it is about to get,
            // which is also its tab's index.
            g.page = pages_->count();
            g.box = box;
            g.folded = folded;
            groups_.push_back(g);
        }
        row->addStretch(1);
        scroll->setWidget(page);
        pages_->addWidget(scroll);
        tabs_->addTab(qs(tab.caption));
    }

    systemButton_->setText(qs(def.systemMenuCaption));
    systemButton_->setVisible(!def.systemMenu.empty());
    if (!def.systemMenu.empty()) {
        // These controls belong to no group, so their entries keep group -1, which reachable()
        // relies on.
        QMenu* menu = makeMenu(def.systemMenu, nullptr, systemButton_);
        systemButton_->setMenu(menu);
    }

    for (const auto& cdef : def.quickAccess) {
        RibbonControl* c = addControl(cdef, nullptr);
        QAction* a = makeAction(c);
        quickAccess_->addAction(a);
    }
    quickAccess_->setVisible(!def.quickAccess.empty());

    if (def.minimizeButtons) {
        RibbonControlDef minimize;
        minimize.id = kRibbonMinimizeId;
        minimize.caption = "Minimizar la cinta";
        RibbonControlDef restore;
        restore.id = kRibbonRestoreId;
        restore.caption = "Expandir la cinta";
        restore.visible = false;
        // Both are ordinary controls whose click goes through execute(); the click does not call
        // setMinimized() by itself.
        for (const auto* d : {&minimize, &restore}) {
            RibbonControl* c = addControl(*d, nullptr);
            auto* b = new QToolButton(cornerBox_);
            b->setAutoRaise(true);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setDefaultAction(makeAction(c));
            cornerBox_->layout()->addWidget(b);
            entryFor(c)->button = b;
            apply(*c);
        }
    }
    // The minimized state outlives a rebuild, so a collapsed ribbon stays collapsed with its new
    // pages.
    pages_->setVisible(!minimized_ && pages_->count() > 0);
    refreshStates();
}

QToolButton* Ribbon::makeFoldedButton(const RibbonGroupDef& group, const std::vector<RibbonControl*>& controls,
                                      QWidget* owner) {
    auto* button = new QToolButton(owner);
    button->setText(qs(group.caption));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    button->setObjectName(QStringLiteral("ribbonGroup") + QString::number(group.id));
    // The group's commands as a menu: the same actions the group's buttons carry, so that their
    // states show alike; a split button becomes a submenu with its own command first.
    auto* menu = new QMenu(button);
    for (RibbonControl* c : controls) {
        Entry* e = entryFor(c);
        if (!e || !e->action) continue;
        QMenu* items = e->button ? e->button->menu() : nullptr;
        // Plain buttons and pop-ups go in by their own action; a pop-up's action already carries
        // its menu. Only a split button needs a submenu, to offer both its command and its items.
        if (c->type() != RibbonControlType::SplitButton || !items) {
            menu->addAction(e->action);
            continue;
        }
        auto* sub = new QMenu(qs(c->Caption()), menu);
        sub->addAction(e->action);
        sub->addSeparator();
        sub->addActions(items->actions());
        QAction* opener = menu->addMenu(sub);
        QAction* own = e->action;
        // The submenu's opener is a separate action, so it copies the state of the split button's
        // command: when that is disabled or hidden, so is the whole submenu.
        const auto follow = [opener, own] {
            opener->setText(own->text());
            opener->setVisible(own->isVisible());
            opener->setEnabled(own->isEnabled());
        };
        follow();
        // With the opener as context, the connection ends when the opener is deleted.
        connect(own, &QAction::changed, opener, follow);
    }
    button->setMenu(menu);
    return button;
}

void Ribbon::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitGroups();
}

void Ribbon::fitGroups() {
    // Showing, hiding and resizing below can resize the ribbon and lead back here through
    // resizeEvent().
    if (fitting_) return;
    const Running running(fitting_);
    const int available = width();
    // Pages not on screen are fitted too, so changing tabs needs no new pass.
    for (int page = 0; page < pages_->count(); ++page) {
        std::vector<Group*> row;
        std::vector<int> full, narrow;
        int height = 0;
        for (Group& g : groups_) {
            if (g.page != page || !g.box || !g.folded) continue;
            // A hidden group takes no part in the width, and its isFolded keeps the last value it
            // had.
            if (!g.shown) {
                g.box->hide();
                g.folded->hide();
                continue;
            }
            row.push_back(&g);
            const QSize box = g.box->sizeHint();
            full.push_back(box.width());
            narrow.push_back(g.folded->sizeHint().width());
            // The taller of both forms counts, so folding a group does not change the height of
            // the row.
            height = std::max({height, box.height(), g.folded->sizeHint().height()});
        }
        const std::vector<bool> folded = foldedRibbonGroups(full, narrow, kRowSpacing, 2 * kRowMargin, available);
        // Margins and gaps first, widths in the loop. Groups of 100, 80 and 60 use 2*2 + 2*4 + 240
        // = 252 pixels; with the last folded to 40 they use 232.
        int used = 2 * kRowMargin + (row.empty() ? 0 : kRowSpacing * (static_cast<int>(row.size()) - 1));
        for (std::size_t i = 0; i < row.size(); ++i) {
            Group& g = *row[i];
            g.isFolded = folded[i];
            g.box->setVisible(!g.isFolded);
            g.folded->setVisible(g.isFolded);
            used += g.isFolded ? narrow[i] : full[i];
        }
        // The row's height stays that of its full groups; a scroll bar, when needed, goes below.
        auto* scroll = qobject_cast<QScrollArea*>(pages_->widget(page));
        if (!scroll) continue;
        int rowHeight = height + 2 * kRowMargin;
        if (used > available) rowHeight += scroll->horizontalScrollBar()->sizeHint().height();
        scroll->setFixedHeight(rowHeight);
    }
}

// Compares addresses without reading the control, so a null pointer simply finds nothing.
Ribbon::Entry* Ribbon::entryFor(const RibbonControl* control) const {
    for (const auto& e : entries_)
        if (e->control.get() == control) return e.get();
    return nullptr;
}

void Ribbon::apply(RibbonControl& c) {
    Entry* e = entryFor(&c);
    if (!e) return;
    if (e->action) {
        e->action->setText(qs(c.Caption()));
        e->action->setVisible(c.Visible());
        e->action->setEnabled(c.Enabled());
        // Made checkable at the first check and left so, since setChecked() has no effect on an
        // action that is not checkable. setChecked() does not emit triggered, so no Execute
        // follows from it.
        if (c.Checked() && !e->action->isCheckable()) e->action->setCheckable(true);
        if (e->action->isCheckable()) e->action->setChecked(c.Checked());
    }
    if (e->button) e->button->setVisible(c.Visible());
}

std::vector<RibbonControl*> Ribbon::controls() const {
    std::vector<RibbonControl*> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e->control.get());
    return out;
}

RibbonControl* Ribbon::findControl(std::int32_t id) const {
    for (const auto& e : entries_)
        if (e->control->Id() == id) return e->control.get();
    return nullptr;
}

RibbonControl* Ribbon::findByCommand(std::string_view commandName) const {
    for (const auto& e : entries_)
        if (rt::iequals(e->control->CommandName(), commandName)) return e->control.get();
    return nullptr;
}

void Ribbon::execute(RibbonControl* control) {
    if (!control || !entryFor(control)) return;
    // A checkable action toggles itself on a click; its state is the handlers' to decide.
    apply(*control);
    // A handler may delete the ribbon or rebuild it, so after the signal neither this nor control
    // is used without asking self.
    QPointer<Ribbon> self(this);
    emit Execute(control);
    if (self) self->refreshStates();
}

void Ribbon::refreshStates() {
    // An Update handler that runs a command or asks for a refresh would otherwise start the walk
    // again inside itself.
    if (refreshing_) return;
    const Running running(refreshing_);
    // Handlers may change the ribbon; walk a copy of the list.
    std::vector<RibbonControl*> all = controls();
    QPointer<Ribbon> self(this);
    for (RibbonControl* c : all) {
        emit Update(c);
        if (!self) return;
    }
    // Controls shown or hidden change the groups' widths.
    fitGroups();
}

void Ribbon::requestRefresh() {
    if (refreshQueued_) return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so a request made by an Update handler queues another one
        // instead of being lost.
        refreshQueued_ = false;
        refreshStates();
    });
}

void Ribbon::setMinimized(bool m) {
    if (m == minimized_) return;
    minimized_ = m;
    pages_->setVisible(!m && pages_->count() > 0);
    fitGroups();
    // The size hint has changed with the pages, and the layout around the ribbon must be told to
    // give or take the room.
    updateGeometry();
}

std::string Ribbon::saveLayout() const {
    RibbonLayout l;
    l.minimized = minimized_;
    // Without tabs the current index is -1, which is saved as 0.
    l.tab = std::max(0, tabs_->currentIndex());
    return encodeRibbonLayout(l);
}

void Ribbon::restoreLayout(std::string_view text) {
    RibbonLayout l = decodeRibbonLayout(text);
    // A value missing from the text leaves the present state alone, and so does a tab this ribbon
    // lacks: a saved 5 is ignored when there are three tabs.
    if (l.minimized) setMinimized(*l.minimized);
    if (l.tab && *l.tab >= 0 && *l.tab < tabs_->count()) tabs_->setCurrentIndex(*l.tab);
}

int Ribbon::tabCount() const { return tabs_->count(); }
QString Ribbon::tabCaption(int i) const { return tabs_->tabText(i); }
int Ribbon::currentTab() const { return tabs_->currentIndex(); }
void Ribbon::setCurrentTab(int i) {
    if (i >= 0 && i < tabs_->count()) tabs_->setCurrentIndex(i);
}

// Id 0 matches no group, and groups sharing an id change together. Only the flag is set here;
// fitGroups() does the showing and hiding.
void Ribbon::setGroupVisible(std::int32_t groupId, bool visible) {
    for (Group& g : groups_)
        if (g.id == groupId && groupId != 0) g.shown = visible;
    fitGroups();
}

void Ribbon::setGroupVisible(const QString& caption, bool visible) {
    // Compares with the box title, so groups of the same caption on several tabs all change.
    for (Group& g : groups_)
        if (g.box && g.box->title().compare(caption, Qt::CaseInsensitive) == 0) g.shown = visible;
    fitGroups();
}

// The pointer leads into groups_, so it must not be kept across build() or clear().
const Ribbon::Group* Ribbon::groupById(std::int32_t groupId) const {
    if (groupId == 0) return nullptr;
    for (const Group& g : groups_)
        if (g.id == groupId) return &g;
    return nullptr;
}

bool Ribbon::isGroupVisible(std::int32_t groupId) const {
    const Group* g = groupById(groupId);
    return g && g->shown;
}

bool Ribbon::isGroupFolded(std::int32_t groupId) const {
    const Group* g = groupById(groupId);
    // The shown test is needed because a hidden group may still carry isFolded from before.
    return g && g->shown && g->isFolded;
}

QToolButton* Ribbon::foldedButtonFor(std::int32_t groupId) const {
    const Group* g = groupById(groupId);
    return g ? g->folded.data() : nullptr;
}

// Climbs from the control through its parents, then judges the group by the topmost one. Only that
// entry holds a group index: an item of a pop-up in group 2 has -1 itself and would pass as
// belonging to no group. A null control gives false.
bool Ribbon::reachable(const RibbonControl* control) const {
    const RibbonControl* top = control;
    for (const RibbonControl* c = control; c; c = c->parent()) {
        if (!c->Visible() || !c->Enabled()) return false;
        top = c;
    }
    const Entry* e = entryFor(top);
    if (!e) return false;
    if (e->group < 0) return true;  // the system menu, the quick-access bar, the ribbon's own
    const Group& g = groups_[static_cast<std::size_t>(e->group)];
    if (!g.shown) return false;
    const int tab = g.page;
    return tab >= 0 && tab < tabs_->count() && tabs_->isTabVisible(tab);
}

QAction* Ribbon::actionFor(const RibbonControl* control) const {
    Entry* e = entryFor(control);
    return e ? e->action.data() : nullptr;
}

QToolButton* Ribbon::buttonFor(const RibbonControl* control) const {
    Entry* e = entryFor(control);
    // Controls shown only in a menu or on the quick-access bar have no button, so this gives
    // nullptr for them.
    return e ? e->button.data() : nullptr;
}

}  // namespace ui
