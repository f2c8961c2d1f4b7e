// List views in report mode and image lists.
//
// ReportListView: columns with captions, widths in twips and alignment; items added with a key
// ("ID12", a file name ...) and a text, sub-items by column (1-based, as the windows count them:
// SubItems(1) is the second column); per item fore colour, bold, small icon (1-based index in the
// attached image list) and tooltip; single or multiple selection; ItemClick and DblClick.
#pragma once

#include <QIcon>
#include <QTreeWidget>
#include <QVector>
#include <unordered_map>

namespace ui {

// Icons numbered from 1, as the windows number them.
class ImageList {
public:
    int add(const QIcon& icon);
    // Loads an icon file; false (and nothing added) when the file is missing or unreadable.
    bool addFile(const QString& path);
    QIcon icon(int index) const;  // an empty icon for an index out of range
    int count() const { return static_cast<int>(icons_.size()); }
    void clear() { icons_.clear(); }

private:
    QVector<QIcon> icons_;
};

class ReportListView : public QTreeWidget {
    Q_OBJECT
public:
    enum Alignment { Left = 0, Right = 1, Center = 2 };
    explicit ReportListView(QWidget* parent = nullptr);

    void setMultiSelect(bool multi);
    void setImageList(const ImageList* images) { images_ = images; }

    // ColumnHeaders.Add: returns the column's 1-based index.
    int addColumn(const QString& caption, int widthTwips = 1440, Alignment align = Left);
    void clearColumns();
    int columnCountHeaders() const { return columnCount(); }

    // ListItems.Add: the new item (its text is column 1). A key already present raises 457.
    QTreeWidgetItem* addItem(const QString& key, const QString& text, int smallIcon = 0);
    QTreeWidgetItem* item(const QString& key) const;  // nullptr when not present
    QTreeWidgetItem* item(int index) const;           // 1-based; nullptr out of range
    QString key(const QTreeWidgetItem* item) const;
    int count() const { return topLevelItemCount(); }
    void remove(const QString& key);
    void clearItems();

    // SubItems(i) of an item: column i + 1.
    static QString subItem(const QTreeWidgetItem* item, int i);
    static void setSubItem(QTreeWidgetItem* item, int i, const QString& text);
    void setItemForeColor(QTreeWidgetItem* item, const QColor& color);
    void setItemBold(QTreeWidgetItem* item, bool bold);
    void setItemIcon(QTreeWidgetItem* item, int smallIcon);
    void setItemToolTip(QTreeWidgetItem* item, const QString& tip);

    QTreeWidgetItem* selectedItem() const { return currentItem(); }
    QList<QTreeWidgetItem*> selectedInOrder() const;  // in list order

signals:
    void ItemClick(QTreeWidgetItem* item);
    void DblClick(QTreeWidgetItem* item);

private:
    std::unordered_map<std::string, QTreeWidgetItem*> keys_;
    const ImageList* images_ = nullptr;
};

}  // namespace ui
