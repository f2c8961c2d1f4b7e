// The ribbon on Qt: a system-menu button and a quick-access bar above a row of tabs, each tab a
// row of groups holding buttons, pop-up buttons and split buttons. Built from a RibbonDef.
//
// A click raises Execute(control), then the states are refreshed. refreshStates() raises
// Update(control) for every control and shows the states the handlers set; it runs after the
// ribbon is built, after each command, and whenever the owner asks (panel switch, document
// change) - never on paint. Minimized collapses the tab rows.
//
// The ribbon fits its window as office ribbons do: when a tab's groups do not fit the width, the
// groups fold from the right, each into a single drop-down button offering the group's commands;
// a row that still does not fit scrolls. The ribbon never widens its window.
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/RibbonModel.h"

class QAction;
class QGroupBox;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QToolButton;
class QMenu;

namespace ui {

class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);
    ~Ribbon() override;

    // Replaces whatever the ribbon held, then refreshes the states.
    void build(const RibbonDef& def);
    void clear();

    // Every control in build order (tabs, then the system menu, then the quick-access bar, then
    // the ribbon's own controls); pop-up items follow their pop-up.
    std::vector<RibbonControl*> controls() const;
    RibbonControl* findControl(std::int32_t id) const;                 // the first with this id
    RibbonControl* findByCommand(std::string_view commandName) const;  // case-insensitive, first

    // What a click does: Execute(control), then refreshStates().
    void execute(RibbonControl* control);
    void refreshStates();
    // A refresh at the next turn of the event loop; several requests give one refresh.
    void requestRefresh();

    bool Minimized() const noexcept { return minimized_; }
    void setMinimized(bool m);

    std::string saveLayout() const;
    void restoreLayout(std::string_view text);

    int tabCount() const;
    QString tabCaption(int i) const;
    int currentTab() const;
    void setCurrentTab(int i);
    // Groups by id or caption (the engine hides groups a module does not use).
    void setGroupVisible(std::int32_t groupId, bool visible);
    void setGroupVisible(const QString& caption, bool visible);
    bool isGroupVisible(std::int32_t groupId) const;
    // The group folded into its drop-down button (the width ran out); false for an unknown id.
    bool isGroupFolded(std::int32_t groupId) const;
    // The drop-down button a folded group shows instead of its box.
    QToolButton* foldedButtonFor(std::int32_t groupId) const;
    // What a person can click: the control, the pop-up it is an item of and its group are shown,
    // and none of them is disabled.
    bool reachable(const RibbonControl* control) const;

    // The widgets that show a control (for tests and for placing pop-ups).
    QAction* actionFor(const RibbonControl* control) const;
    QToolButton* buttonFor(const RibbonControl* control) const;
    QToolButton* systemMenuButton() const { return systemButton_; }
    QToolBar* quickAccessBar() const { return quickAccess_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

signals:
    void Execute(ui::RibbonControl* control);
    void Update(ui::RibbonControl* control);

private:
    struct Entry {
        std::unique_ptr<RibbonControl> control;
        QPointer<QAction> action;
        QPointer<QToolButton> button;
        int group = -1;  // index in groups_ of a group's top control
    };
    // A group of a tab: its box, and the drop-down button that stands for it when folded.
    struct Group {
        std::int32_t id = 0;
        int page = 0;
        QPointer<QGroupBox> box;
        QPointer<QToolButton> folded;
        bool shown = true;
        bool isFolded = false;
    };
    RibbonControl* addControl(const RibbonControlDef& def, RibbonControl* parent);
    QAction* makeAction(RibbonControl* control);
    QMenu* makeMenu(const std::vector<RibbonControlDef>& items, RibbonControl* parent, QWidget* owner);
    QToolButton* makeButton(RibbonControl* control, const RibbonControlDef& def, QWidget* owner);
    void apply(RibbonControl& control);
    Entry* entryFor(const RibbonControl* control) const;
    QIcon iconFor(const std::string& file) const;
    QToolButton* makeFoldedButton(const RibbonGroupDef& group, const std::vector<RibbonControl*>& controls,
                                  QWidget* owner);
    const Group* groupById(std::int32_t groupId) const;
    // Folds and unfolds the groups of every tab to the ribbon's width.
    void fitGroups();

    QToolButton* systemButton_;
    QToolBar* quickAccess_;
    QTabBar* tabs_;
    QStackedWidget* pages_;
    QWidget* cornerBox_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<Group> groups_;
    std::string iconFolder_;
    bool minimized_ = false;
    bool refreshing_ = false;
    bool refreshQueued_ = false;
    bool fitting_ = false;
};

}  // namespace ui
