/*
 * Adapts Qt tabs, option buttons, check boxes and timers to signals and integer values. The tab
 * and option classes turn Qt's change signals into Click, so changes made by code raise it too.
 */
#include "platform/ui/SmallControls.h"

#include <QRadioButton>

namespace ui {

TabControl::TabControl(QWidget* parent) : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, [this](int now) {
        int before = previous_;
        // Updated before the signal, so a handler that switches tabs again starts from the right
        // index. Click carries the tab being left: going from 0 to 2 emits Click(0).
        previous_ = now;
        if (before != now && before >= 0) emit Click(before);
    });
}

OptionGroup::OptionGroup(QObject* parent) : QObject(parent) {
    group_.setExclusive(true);
    connect(&group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Moving the choice toggles two buttons, one off and one on; only the one switched on is
        // reported.
        if (checked) emit Click(id);
    });
}

void OptionGroup::add(QRadioButton* button, int index) { group_.addButton(button, index); }

QRadioButton* OptionGroup::button(int index) const { return qobject_cast<QRadioButton*>(group_.button(index)); }

// Gives -1 while no button is checked.
int OptionGroup::value() const { return group_.checkedId(); }

void OptionGroup::setValue(int index) {
    if (auto* b = group_.button(index)) b->setChecked(true);
}

int checkValue(const QCheckBox* box) {
    if (!box) return 0;
    switch (box->checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        default:
            return 0;
    }
}

void setCheckValue(QCheckBox* box, int value) {
    if (!box) return;
    // Tristate is not switched off again by a later 0 or 1.
    if (value == 2) box->setTristate(true);
    box->setCheckState(value == 1 ? Qt::Checked : (value == 2 ? Qt::PartiallyChecked : Qt::Unchecked));
}

IntervalTimer::IntervalTimer(QObject* parent, int intervalMs) : QObject(parent) {
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { emit Timer(); });
}

void IntervalTimer::setInterval(int ms) {
    timer_.setInterval(ms);
    if (enabled_ && ms > 0) timer_.start();
}

void IntervalTimer::setEnabled(bool on) {
    enabled_ = on;
    // With an interval of 0 the timer stays stopped but enabled_ is kept, so a later
    // setInterval(500) starts it.
    if (on && timer_.interval() > 0)
        timer_.start();
    else
        timer_.stop();
}

void IntervalTimer::restart() {
    enabled_ = true;
    if (timer_.interval() >= 0) timer_.start();
}

}  // namespace ui
