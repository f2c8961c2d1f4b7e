/*
 * Shows a one-level table on top of QTreeWidget and finds its rows by a string key or by a
 * position counted from 1. Columns are set up first: addColumn() keeps the alignment on the
 * header, and addItem() copies it to the cells of a new row. The key is held twice, in the row's
 * data for key() and in keys_ for item() and remove(), so rows must leave through remove() or
 * clearItems() to keep both in step. Small icons come from an ImageList the view only points to,
 * so that list must outlive its use here.
 */
#include "platform/ui/ReportListView.h"

#include <QFile>
#include <QHeaderView>

#include "platform/ui/Units.h"
#include "runtime/Error.h"

namespace ui {

namespace {
// Rows keep their key under this role; Qt::UserRole itself holds the alignment on the header.
constexpr int kKeyRole = Qt::UserRole + 1;
}

int ImageList::add(const QIcon& icon) {
    icons_.push_back(icon);
    return static_cast<int>(icons_.size());
}

bool ImageList::addFile(const QString& path) {
    if (!QFile::exists(path)) return false;
    QIcon icon(path);
    // QIcon loads its file on demand, so a file it cannot decode may still give a non-null icon;
    // the empty size list shows it.
    if (icon.isNull() || icon.availableSizes().isEmpty()) return false;
    add(icon);
    return true;
}

QIcon ImageList::icon(int index) const {
    if (index < 1 || index > icons_.size()) return {};
    return icons_[index - 1];
}

ReportListView::ReportListView(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAllColumnsShowFocus(true);
    // A new QTreeWidget already has one column; dropping it lets the first addColumn() return 1.
    setColumnCount(0);
    header()->setStretchLastSection(false);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it, int) { emit ItemClick(it); });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it, int) { emit DblClick(it); });
}

void ReportListView::setMultiSelect(bool multi) {
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int ReportListView::addColumn(const QString& caption, int widthTwips, Alignment align) {
    int col = columnCount();
    setColumnCount(col + 1);
    QTreeWidgetItem* h = headerItem();
    h->setText(col, caption);
    Qt::Alignment a = align == Right ? Qt::AlignRight : (align == Center ? Qt::AlignHCenter : Qt::AlignLeft);
    h->setTextAlignment(col, a | Qt::AlignVCenter);
    h->setData(col, Qt::UserRole, static_cast<int>(a));
    setColumnWidth(col, twipsToPixels(widthTwips, logicalDpiX() > 0 ? logicalDpiX() : kDefaultDpi));
    return col + 1;
}

void ReportListView::clearColumns() {
    clearItems();
    setColumnCount(0);
}

QTreeWidgetItem* ReportListView::addItem(const QString& key, const QString& text, int smallIcon) {
    std::string k = key.toStdString();
    // Tested before the row is made, so a refused key adds nothing. Empty keys stay out of keys_,
    // so several rows may have none.
    if (!k.empty() && keys_.count(k)) rt::raise(rt::err::DuplicateKey);
    auto* it = new QTreeWidgetItem(this);
    it->setText(0, text);
    it->setData(0, kKeyRole, key);
    for (int c = 0; c < columnCount(); ++c) {
        int a = headerItem()->data(c, Qt::UserRole).toInt();
        if (a) it->setTextAlignment(c, Qt::Alignment(a) | Qt::AlignVCenter);
    }
    if (smallIcon > 0) setItemIcon(it, smallIcon);
    if (!k.empty()) keys_[k] = it;
    return it;
}

QTreeWidgetItem* ReportListView::item(const QString& key) const {
    auto f = keys_.find(key.toStdString());
    return f == keys_.end() ? nullptr : f->second;
}

QTreeWidgetItem* ReportListView::item(int index) const {
    if (index < 1 || index > topLevelItemCount()) return nullptr;
    return topLevelItem(index - 1);
}

QString ReportListView::key(const QTreeWidgetItem* it) const {
    return it ? it->data(0, kKeyRole).toString() : QString();
}

void ReportListView::remove(const QString& key) {
    auto f = keys_.find(key.toStdString());
    if (f == keys_.end()) rt::raise(rt::err::InvalidProcedureCall);
    // Deleting the item also takes it out of the tree. An empty key is never in keys_, so it
    // raises above.
    delete f->second;
    keys_.erase(f);
}

void ReportListView::clearItems() {
    keys_.clear();
    clear();
}

// Qt's column 0 is the item's own text, so i needs no shift: sub-item 1 is Qt column 1, the second
// on screen.
QString ReportListView::subItem(const QTreeWidgetItem* it, int i) { return it ? it->text(i) : QString(); }

void ReportListView::setSubItem(QTreeWidgetItem* it, int i, const QString& text) {
    if (it && i >= 0) it->setText(i, text);
}

void ReportListView::setItemForeColor(QTreeWidgetItem* it, const QColor& color) {
    if (!it) return;
    for (int c = 0; c < columnCount(); ++c) it->setForeground(c, color);
}

void ReportListView::setItemBold(QTreeWidgetItem* it, bool bold) {
    if (!it) return;
    for (int c = 0; c < columnCount(); ++c) {
        QFont f = it->font(c);
        f.setBold(bold);
        it->setFont(c, f);
    }
}

void ReportListView::setItemIcon(QTreeWidgetItem* it, int smallIcon) {
    if (!it) return;
    // Without an image list, or with an index out of range, the row's present icon is removed.
    it->setIcon(0, images_ ? images_->icon(smallIcon) : QIcon());
}

void ReportListView::setItemToolTip(QTreeWidgetItem* it, const QString& tip) {
    if (!it) return;
    for (int c = 0; c < columnCount(); ++c) it->setToolTip(c, tip);
}

QList<QTreeWidgetItem*> ReportListView::selectedInOrder() const {
    QList<QTreeWidgetItem*> out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected()) out.push_back(topLevelItem(i));
    return out;
}

}  // namespace ui
