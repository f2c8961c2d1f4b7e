/*
 * Fills two lists from the data layer: the deliveries of the window's order, and the lines of the
 * one selected. LoadData and showEvent both go through FillDeliveryList, which selects the first
 * delivery and then calls ShowSelectedLines; a click on a row calls ShowSelectedLines alone. The
 * delivery's id travels in the row key and is read back from there, both for the lines and for
 * opening. LoadData has to run first, since showEvent leaves the lists alone until DataLoaded is
 * set.
 */
#include "logistics/ui/ucDeliveryHistory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "logistics/DeliveryHistory.h"
#include "logistics/ui/DeliveryTabMembers.h"
#include "model/EngineAccess.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/ReportListView.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"
#include "runtime/Registry.h"

namespace logistics {

namespace {

// One constant serves the base class and noteLastTab, so the name of the panel and the name noted
// as the last tab cannot drift apart.
constexpr const char* kHistoryPanel = "ucDeliveryHistory";

}  // namespace

ucDeliveryHistory::ucDeliveryHistory(QWidget* parent)
    : ui::PanelBase(QString::fromLatin1(kHistoryPanel), QStringLiteral("5"), parent) {
    picTitle = deliveryTabTitle(this, QStringLiteral("Historial de Entregas"));
    lv = new ui::ReportListView(this);
    lv->setObjectName(QStringLiteral("lv"));
    lv->addColumn(QStringLiteral("Documento"), 1300);
    lv->addColumn(QStringLiteral("Fecha"), 1050);
    lv->addColumn(QString::fromUtf8("Título"), 2500);
    lvSummary = new ui::ReportListView(this);
    lvSummary->setObjectName(QStringLiteral("lvSummary"));
    lvSummary->addColumn(QStringLiteral("Cantidad"), 930);
    lvSummary->addColumn(QStringLiteral("Producto"), 2400);
    lvSummary->addColumn(QStringLiteral("Matriz 1"), 1200);
    lvSummary->addColumn(QStringLiteral("Matriz 2"), 1200);
    cmdOpen = new QPushButton(QStringLiteral("&Abrir"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));

    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(lv, 1);
    left->addWidget(cmdOpen, 0, Qt::AlignLeft);
    lists->addLayout(left, 1);
    lists->addWidget(lvSummary, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picTitle);
    layout->addLayout(lists, 1);

    // Shared by the button and the double-click. Failures are caught and shown here because an
    // exception must not leave a Qt slot.
    auto open = [this] {
        try {
            OpenSelectedDelivery();
        } catch (const std::exception& e) {
            model::showFailure("Abrir", e);
        }
    };
    connect(cmdOpen, &QPushButton::clicked, this, open);
    connect(lv, &ui::ReportListView::DblClick, this, [open](QTreeWidgetItem*) { open(); });
    connect(lv, &ui::ReportListView::ItemClick, this, [this](QTreeWidgetItem*) {
        try {
            ShowSelectedLines();
        } catch (const std::exception& e) {
            model::showFailure("Historial de Entregas", e);
        }
    });
}

void ucDeliveryHistory::LoadData() {
    ClearData();
    lockWhenReadOnly(*this);
    // The rows go in before the snapshot is taken, and DataLoaded comes last: when the query
    // raises on a first load, the tab does not count as loaded.
    FillDeliveryList();
    setSnapshot(cadena());
    DataLoaded = true;
}

void ucDeliveryHistory::SaveCommitted() { setSnapshot(cadena()); }

void ucDeliveryHistory::FillDeliveryList() {
    lv->clearItems();
    lvSummary->clearItems();
    // Both lists are already empty when the query runs, so an order without deliveries shows no
    // rows of an earlier fill.
    for (const DeliveryHistoryRow& r : orderDeliveries(model::dataLayer(), windowNumber(Frm, "ID"))) {
        QTreeWidgetItem* item =
            lv->addItem(QStringLiteral("ID%1").arg(r.DocumentID), QString::fromStdString(r.Document));
        ui::ReportListView::setSubItem(item, 1, QString::fromStdString(rt::Format(r.DateDocument, "Medium Date")));
        ui::ReportListView::setSubItem(item, 2, QString::fromStdString(r.Title));
    }
    // Items count from 1, so item(1) is the first delivery. With an empty list nothing is
    // selected, and ShowSelectedLines stops after clearing the lines.
    if (lv->count() > 0) lv->setCurrentItem(lv->item(1));
    ShowSelectedLines();
}

void ucDeliveryHistory::ShowSelectedLines() {
    lvSummary->clearItems();
    QTreeWidgetItem* chosen = lv->selectedItem();
    if (!chosen) return;
    int n = 0;
    // mid(2) drops the "ID" that FillDeliveryList put before the number: "ID482" gives 482. A
    // change of that prefix must be made here and in OpenSelectedDelivery too.
    for (const DeliveryHistoryLine& l : deliveryLines(model::dataLayer(), lv->key(chosen).mid(2).toInt())) {
        QTreeWidgetItem* item = lvSummary->addItem(QStringLiteral("L%1").arg(++n), deliveryQuantityText(l.Quantity));
        ui::ReportListView::setSubItem(item, 1, QString::fromStdString(l.Description));
        ui::ReportListView::setSubItem(item, 2, QString::fromStdString(l.MatrixKey1));
        ui::ReportListView::setSubItem(item, 3, QString::fromStdString(l.MatrixKey2));
    }
}

void ucDeliveryHistory::OpenSelectedDelivery() {
    QTreeWidgetItem* chosen = lv->selectedItem();
    if (!chosen) return;
    const std::int32_t id = lv->key(chosen).mid(2).toInt();
    engine::Engine& eng = model::currentEngine();
    // The module the delivery was stored in; a delivery gone from the table falls back to the
    // recipient's delivery module.
    std::int32_t module = deliveryModule(eng.db(), id);
    // The fallback looks for the module of the delivery document type whose recipient is that of
    // the window. The recipient is bound to the "?", the type id is written into the condition.
    if (module <= 0)
        module = rt::CLng(engine::getValue(eng.Dlookupvalue(
            "ModuleID", "vwQTVDocumentMainParameters",
            "DocumentTypeID=" + engine::idText(engine::documentType::kDelivery) + " AND DocRecipient=?",
            {rt::Variant(windowNumber(Frm, "DocRecipient"))})));
    // The document window is created by its registered name and driven by member names given as
    // text, so a misspelt one shows up only at run time. Engine and module are set before
    // OpenForm, which receives just the delivery's id.
    rt::Variant main(rt::CreateObject("Document.clsMain"));
    rt::setProperty(main, "BaltrumLib", rt::Variant(rt::ObjectRef(eng.shared_from_this())));
    rt::letProperty(main, "ModuleID", rt::Variant(module));
    rt::callMethod(main, "OpenForm", {rt::Variant(id)});
}

void ucDeliveryHistory::showEvent(QShowEvent* e) {
    PanelBase::showEvent(e);
    if (!DataLoaded) return;
    try {
        FillDeliveryList();
    } catch (const std::exception&) {
        // The rows listed until the failure stay.
    }
    // Reached after a failed refill as well, so the tab is noted as the last one either way.
    noteLastTab(Frm, kHistoryPanel);
}

}  // namespace logistics
