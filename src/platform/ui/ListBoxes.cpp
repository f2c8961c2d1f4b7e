/*
 * Keeps a list whose items each carry a number and, in check lists, a tick with a stored copy of
 * its last known state. Qt reports every kind of item change through one signal, so the
 * constructor's handler compares tick and copy to decide when to emit ItemCheck. Index arguments
 * outside the list are tolerated throughout.
 */
#include "platform/ui/ListBoxes.h"

namespace ui {

ItemList::ItemList(QWidget* parent, bool checkList) : QListWidget(parent), checkList_(checkList) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        if (adding_ || !checkList_) return;
        // itemChanged fires for any change of the item; only a change of the tick counts.
        bool now = it->checkState() == Qt::Checked;
        bool before = it->data(Qt::UserRole + 1).toBool();
        if (now == before) return;
        // Storing the new state changes the item and fires itemChanged again; the nested call
        // finds both states equal and returns, so ItemCheck goes out once.
        it->setData(Qt::UserRole + 1, now);
        emit ItemCheck(row(it));
    });
}

void ItemList::setMultiSelect(bool multi) {
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int ItemList::AddItem(const QString& text, std::int32_t itemData, int index) {
    adding_ = true;
    auto* it = new QListWidgetItem(text);
    it->setData(Qt::UserRole, itemData);
    if (checkList_) {
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
        it->setData(Qt::UserRole + 1, false);
    }
    // With 3 items, index -1 or 7 appends at 3, while 1 inserts before the second item.
    int at = (index < 0 || index > count()) ? count() : index;
    insertItem(at, it);
    adding_ = false;
    newIndex_ = at;
    return at;
}

void ItemList::setListIndex(int i) { setCurrentRow(i < 0 || i >= count() ? -1 : i); }

QString ItemList::List(int i) const {
    auto* it = item(i);
    return it ? it->text() : QString();
}

std::int32_t ItemList::ItemData(int i) const {
    auto* it = item(i);
    return it ? it->data(Qt::UserRole).toInt() : 0;
}

void ItemList::setItemData(int i, std::int32_t value) {
    if (auto* it = item(i)) it->setData(Qt::UserRole, value);
}

// takeItem hands over ownership, so the item must be deleted here; a bad index gives null, which
// delete ignores.
void ItemList::RemoveItem(int i) { delete takeItem(i); }

void ItemList::Clear() {
    clear();
    newIndex_ = -1;
}

bool ItemList::isChecked(int i) const {
    auto* it = item(i);
    return it && checkList_ && it->checkState() == Qt::Checked;
}

void ItemList::setChecked(int i, bool checked) {
    auto* it = item(i);
    if (!it || !checkList_) return;
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void ItemList::setAllChecked(bool checked) {
    // Emits ItemCheck once per item whose tick really changes, not once for the whole list.
    for (int i = 0; i < count(); ++i) setChecked(i, checked);
}

QList<int> ItemList::checkedIndexes() const {
    QList<int> out;
    for (int i = 0; i < count(); ++i)
        if (isChecked(i)) out.push_back(i);
    return out;
}

}  // namespace ui
