// A combo box with a number kept per item, as the windows use them: ListIndex (-1 = none),
// ItemData(i), AddItem, NewIndex, List(i), ListCount, Clear, Text, Style (0 editable, 2 list).
//
// Click fires when the user picks an item and when code assigns ListIndex (as the windows
// expect); Clear and AddItem are silent. UserPicked fires only for the user's pick, Change for
// typing in an editable combo. KeyPress lets a handler change or drop (0) a typed character;
// Validate runs when the focus leaves and may keep the focus (cancel).
#pragma once

#include <QComboBox>
#include <cstdint>

namespace ui {

class ItemDataCombo : public QComboBox {
    Q_OBJECT
public:
    enum Style { Editable = 0, DropDownList = 2 };
    explicit ItemDataCombo(QWidget* parent = nullptr, Style style = DropDownList);

    int ListIndex() const { return currentIndex(); }
    // Selects item i (-1 clears the selection) and raises Click when the selection changes.
    void setListIndex(int i);
    std::int32_t ItemData(int i) const;
    void setItemData(int i, std::int32_t value);
    // Adds an item at the end, or at index when given (>= 0); the selection is kept.
    void AddItem(const QString& text, int index = -1);
    void AddItem(const QString& text, std::int32_t itemData, int index);
    int NewIndex() const { return newIndex_; }
    QString List(int i) const { return itemText(i); }
    int ListCount() const { return count(); }
    void Clear();  // silent; ListIndex becomes -1
    QString Text() const { return currentText(); }
    void setText(const QString& text);
    Style style() const { return style_; }
    void setStyle(Style s);
    // The index of the first item with this ItemData, -1 when none.
    int findItemData(std::int32_t value) const;
    // Text typed that matches no item (an editable combo with text and no selection).
    bool isUnmatched() const;

signals:
    void Click();
    void UserPicked(int index);
    void Change();
    void KeyPress(int& keyAscii);
    void KeyDown(int& keyCode, int shift);
    void Validate(bool& cancel);
    void GotFocus();
    void LostFocus();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void onIndexChanged(int index);
    Style style_;
    int newIndex_ = -1;
    int silent_ = 0;
    bool validating_ = false;
    QObject* watchedEdit_ = nullptr;
};

}  // namespace ui
