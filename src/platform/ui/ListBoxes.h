// List boxes with a number per item, optionally with a check box per item (check lists).
// ItemCheck(index) fires when the user (or code, through setChecked) ticks or unticks an item;
// other changes of an item do not raise it.
#pragma once

#include <QListWidget>
#include <cstdint>

namespace ui {

class ItemList : public QListWidget {
    Q_OBJECT
public:
    explicit ItemList(QWidget* parent = nullptr, bool checkList = false);

    bool isCheckList() const noexcept { return checkList_; }
    void setMultiSelect(bool multi);

    // AddItem: returns NewIndex (0-based).
    int AddItem(const QString& text, std::int32_t itemData = 0, int index = -1);
    int NewIndex() const { return newIndex_; }
    int ListCount() const { return count(); }
    int ListIndex() const { return currentRow(); }
    void setListIndex(int i);
    QString List(int i) const;
    std::int32_t ItemData(int i) const;
    void setItemData(int i, std::int32_t value);
    void RemoveItem(int i);
    void Clear();

    // Check lists: the tick of item i ("Selected(i)" of a check-style list box).
    bool isChecked(int i) const;
    void setChecked(int i, bool checked);
    void setAllChecked(bool checked);
    QList<int> checkedIndexes() const;

signals:
    void ItemCheck(int index);

private:
    bool checkList_;
    int newIndex_ = -1;
    bool adding_ = false;
};

}  // namespace ui
