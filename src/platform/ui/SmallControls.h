// Tabs, option groups, tri-state check boxes and timers with the windows' behaviour.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QObject>
#include <QTabWidget>
#include <QTimer>

class QRadioButton;

namespace ui {

// A tabbed dialog: Tab (0-based current tab), TabVisible(i), and Click with the previous tab.
class TabControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TabControl(QWidget* parent = nullptr);
    int Tab() const { return currentIndex(); }
    void setTab(int i) { setCurrentIndex(i); }
    bool TabVisible(int i) const { return isTabVisible(i); }
    void setTabVisible(int i, bool visible) { QTabWidget::setTabVisible(i, visible); }

signals:
    void Click(int previousTab);

private:
    int previous_ = -1;
};

// An array of option buttons: the id of each button is its index in the array. Click(index)
// fires when a button becomes the chosen one, by the user or by setValue.
class OptionGroup : public QObject {
    Q_OBJECT
public:
    explicit OptionGroup(QObject* parent = nullptr);
    void add(QRadioButton* button, int index);
    QRadioButton* button(int index) const;
    int value() const;  // the chosen index, -1 when none
    void setValue(int index);

signals:
    void Click(int index);

private:
    QButtonGroup group_;
};

// The value of a check box as the windows read it: 0 unticked, 1 ticked, 2 grey.
int checkValue(const QCheckBox* box);
void setCheckValue(QCheckBox* box, int value);

// A timer: Interval in milliseconds, Enabled, and Timer() on each tick. restart() starts the
// interval again (the windows' deferral: every keystroke restarts the wait).
class IntervalTimer : public QObject {
    Q_OBJECT
public:
    explicit IntervalTimer(QObject* parent = nullptr, int intervalMs = 0);
    int Interval() const { return timer_.interval(); }
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    void restart();

signals:
    void Timer();

private:
    QTimer timer_;
    bool enabled_ = false;
};

}  // namespace ui
