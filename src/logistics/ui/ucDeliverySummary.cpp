/*
 * Lists the order's deliverable items with their quantities and a status icon and colour, reading
 * them from the window's editor and not from the database directly. LoadData prepares the icons
 * and fills the list only when the tab is visible; otherwise showEvent fills it later. Both use
 * FillSummaryList, which rebuilds the rows from nothing.
 */
#include "logistics/ui/ucDeliverySummary.h"

#include <QColor>
#include <QLabel>
#include <QVBoxLayout>
#include <exception>

#include "logistics/DeliverableItem.h"
#include "logistics/DeliverySummaryStatus.h"
#include "logistics/ui/DeliveryTabMembers.h"
#include "platform/ui/LibraryIcons.h"
#include "runtime/Convert.h"

namespace logistics {

namespace {

constexpr const char* kSummaryPanel = "ucDeliverySummary";

}  // namespace

ucDeliverySummary::ucDeliverySummary(QWidget* parent)
    : ui::PanelBase(QString::fromLatin1(kSummaryPanel), QStringLiteral("6"), parent) {
    picTitle = deliveryTabTitle(this, QStringLiteral("Resumen de Entregas"));
    lv = new ui::ReportListView(this);
    lv->setObjectName(QStringLiteral("lv"));
    // The list is given the address of the member, which is still empty here; LoadData fills it
    // before any row asks for an icon.
    lv->setImageList(&imlStatus);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picTitle);
    layout->addWidget(lv, 1);
}

void ucDeliverySummary::LoadData() {
    imlStatus.clear();
    // The order of the files matters: a row picks its icon by the number in DeliverySummaryStatus.
    // Clearing first keeps a second load from adding the four again and shifting nothing but the
    // count.
    for (const char* file : {"StatusNo.ico", "StatusPartial.ico", "StatusOK.ico", "StatusExtra.ico"})
        imlStatus.add(ui::libraryIcon(reinterpret_cast<const void*>(&windowNumber), file));
    ClearData();
    lockWhenReadOnly(*this);
    setSnapshot(cadena());
    DataLoaded = true;
    // A failure here reaches the caller of LoadData, whereas showEvent swallows it.
    if (isVisible()) FillSummaryList();
}

void ucDeliverySummary::SaveCommitted() { setSnapshot(cadena()); }

void ucDeliverySummary::FillSummaryList() {
    const rt::Variant editor = windowEditor(Frm);
    // The totals are updated before the items are fetched below, so the rows show the editor's
    // current state.
    rt::callMethod(editor, "UpdateTotal");
    lv->clearItems();
    // clearItems leaves the headers, so the columns are added on the first fill only; otherwise
    // each repaint would add seven more.
    if (lv->columnCountHeaders() == 0) {
        lv->addColumn(QStringLiteral("Pedido"), 1000);
        lv->addColumn(QStringLiteral("Entregado"), 1000);
        lv->addColumn(QStringLiteral("Por Entregar"), 1200);
        lv->addColumn(QStringLiteral("Disponible"), 1000);
        lv->addColumn(QString::fromUtf8("Descripción"), 3000);
        lv->addColumn(QStringLiteral("Matriz 1"), 1200);
        lv->addColumn(QStringLiteral("Matriz 2"), 1200);
    }
    const auto items = refreshedDeliverItems(editor);
    // Without items the list stays empty under its headers.
    if (!items) return;
    for (const DeliverableItem& item : *items) {
        const DeliverySummaryStatus status = deliverySummaryStatus(item.Quantity, item.QtyDelivered);
        QTreeWidgetItem* row =
            lv->addItem(QString::fromStdString(item.Key), deliveryQuantityText(item.Quantity), status.icon);
        ui::ReportListView::setSubItem(row, 1, deliveryQuantityText(item.QtyDelivered));
        // 10 ordered and 4 delivered show 6 still to deliver; 12 delivered show -2, as the
        // difference is not cut at zero.
        ui::ReportListView::setSubItem(row, 2, deliveryQuantityText(item.Quantity - item.QtyDelivered));
        ui::ReportListView::setSubItem(row, 3, QString());
        ui::ReportListView::setSubItem(row, 4, QString::fromStdString(item.Description));
        ui::ReportListView::setSubItem(row, 5, QString::fromStdString(item.MatrixKey1));
        ui::ReportListView::setSubItem(row, 6, QString::fromStdString(item.MatrixKey2));
        lv->setItemForeColor(row, QColor(status.red, status.green, status.blue));
        lv->setItemBold(row, true);
    }
}

void ucDeliverySummary::showEvent(QShowEvent* e) {
    PanelBase::showEvent(e);
    if (!DataLoaded) return;
    try {
        FillSummaryList();
    } catch (const std::exception&) {
        // The rows added until the failure stay.
    }
    // Noted even when the refill failed.
    noteLastTab(Frm, kSummaryPanel);
}

}  // namespace logistics
