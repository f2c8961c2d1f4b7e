/*
 * Adds per-item numbers and a set of form-style events to QComboBox. Index changes arrive at
 * onIndexChanged, which raises Click unless silent_ is in use; methods that rebuild or restore the
 * selection hold a Silence for that time. Key and focus events are first offered to handlers,
 * which can alter them through reference arguments. A refused Validate sends the focus back, with
 * validating_ muting the focus events this causes.
 */
#include "platform/ui/ItemDataCombo.h"

#include "platform/ui/Silence.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace ui {

ItemDataCombo::ItemDataCombo(QWidget* parent, Style style) : QComboBox(parent), style_(style) {
    setStyle(style);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::currentIndexChanged, this, &ItemDataCombo::onIndexChanged);
    // activated comes from the user's action alone, unlike currentIndexChanged, which code also
    // triggers.
    connect(this, &QComboBox::activated, this, [this](int index) { emit UserPicked(index); });
}

void ItemDataCombo::setStyle(Style s) {
    style_ = s;
    Silence quiet(silent_);
    int keep = currentIndex();
    setEditable(s == Editable);
    // An edit field that is already watched is not connected again, as that would raise Change
    // twice for one keystroke.
    if (s == Editable && lineEdit() && lineEdit() != watchedEdit_) {
        watchedEdit_ = lineEdit();
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) { emit Change(); });
    }
    setCurrentIndex(keep);
}

void ItemDataCombo::onIndexChanged(int) {
    if (silent_ == 0) emit Click();
}

void ItemDataCombo::setListIndex(int i) {
    if (i < -1 || i >= count()) i = -1;
    // Assigning the current index again raises no Click.
    if (i == currentIndex()) return;
    setCurrentIndex(i);  // raises Click through currentIndexChanged
    if (i == -1 && isEditable()) {
        Silence quiet(silent_);
        setEditText(QString());
    }
}

std::int32_t ItemDataCombo::ItemData(int i) const {
    if (i < 0 || i >= count()) return 0;
    return itemData(i, Qt::UserRole).toInt();
}

void ItemDataCombo::setItemData(int i, std::int32_t value) {
    if (i < 0 || i >= count()) return;
    QComboBox::setItemData(i, value, Qt::UserRole);
}

void ItemDataCombo::AddItem(const QString& text, int index) { AddItem(text, 0, index); }

void ItemDataCombo::AddItem(const QString& text, std::int32_t data, int index) {
    Silence quiet(silent_);
    int keep = currentIndex();
    QString keepText = isEditable() ? currentText() : QString();
    int at = (index < 0 || index > count()) ? count() : index;
    insertItem(at, text, QVariant(data));
    newIndex_ = at;
    // A list combo selects its first item by itself; the windows expect no selection.
    int target = keep;
    // An item inserted at or before the selected one pushes it down: with item 2 selected,
    // inserting at 1 makes it item 3. An append never moves it.
    if (keep >= at && keep >= 0) target = keep + 1;
    setCurrentIndex(target);
    // With no selection, the text in the edit field is the user's own and is put back after the
    // insert.
    if (target == -1 && isEditable()) setEditText(keepText);
}

void ItemDataCombo::Clear() {
    Silence quiet(silent_);
    clear();
    newIndex_ = -1;
    if (isEditable()) setEditText(QString());
}

void ItemDataCombo::setText(const QString& text) {
    if (isEditable()) {
        // MatchFixedString ignores case, so "abc" selects an item "ABC". A match goes through
        // setListIndex and can raise Click; unmatched text is set silently.
        int i = findText(text, Qt::MatchFixedString);
        if (i >= 0) {
            setListIndex(i);
        } else {
            Silence quiet(silent_);
            setCurrentIndex(-1);
            setEditText(text);
        }
        return;
    }
    // A list combo takes only the text of one of its items.
    int i = findText(text, Qt::MatchFixedString);
    if (i >= 0) setListIndex(i);
}

int ItemDataCombo::findItemData(std::int32_t value) const {
    for (int i = 0; i < count(); ++i)
        if (ItemData(i) == value) return i;
    return -1;
}

bool ItemDataCombo::isUnmatched() const { return isEditable() && currentIndex() < 0 && !currentText().isEmpty(); }

void ItemDataCombo::keyPressEvent(QKeyEvent* e) {
    int code = e->key();
    int shift = 0;
    // The modifiers form a bit mask: Shift with Ctrl gives 3.
    if (e->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (e->modifiers() & Qt::ControlModifier) shift |= 2;
    if (e->modifiers() & Qt::AltModifier) shift |= 4;
    emit KeyDown(code, shift);
    if (code == 0) return;
    QString text = e->text();
    // Control characters such as Backspace skip KeyPress and go to the combo directly.
    if (text.size() == 1 && text.at(0).unicode() >= 32) {
        int ascii = text.at(0).unicode();
        emit KeyPress(ascii);
        if (ascii == 0) return;
        // A handler that turns 97 ("a") into 65 causes a new event carrying "A" to be processed
        // instead of the typed one.
        if (ascii != text.at(0).unicode()) {
            QKeyEvent changed(e->type(), e->key(), e->modifiers(), QString(QChar(ascii)));
            QComboBox::keyPressEvent(&changed);
            return;
        }
    }
    QComboBox::keyPressEvent(e);
}

void ItemDataCombo::focusInEvent(QFocusEvent* e) {
    QComboBox::focusInEvent(e);
    if (!validating_) emit GotFocus();
}

void ItemDataCombo::focusOutEvent(QFocusEvent* e) {
    QComboBox::focusOutEvent(e);
    // Opening a popup, such as the combo's own list, does not count as leaving, so nothing is
    // validated.
    if (e->reason() == Qt::PopupFocusReason) return;
    if (validating_) return;
    bool cancel = false;
    emit Validate(cancel);
    if (cancel) {
        // The handler keeps the focus here (after the change of focus has finished).
        validating_ = true;
        // validating_ is cleared only after setFocus, so the return raises neither GotFocus nor
        // another Validate. LostFocus is not raised for a refused exit.
        QTimer::singleShot(0, this, [this] {
            setFocus(Qt::OtherFocusReason);
            validating_ = false;
        });
        return;
    }
    emit LostFocus();
}

}  // namespace ui
