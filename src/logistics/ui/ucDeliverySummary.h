// The delivery summary tab of the document window ("Resumen de Entregas", Tag 6): for each of the
// open order's deliverable items, what was ordered, delivered and is still to deliver, coloured
// and marked with one of the four status icons. Every repaint rebuilds the list from the editor,
// after its totals and its items are brought up to date. The tab stores nothing.
#pragma once

#include "platform/ui/PanelBase.h"
#include "platform/ui/ReportListView.h"

class QLabel;

namespace logistics {

class ucDeliverySummary : public ui::PanelBase {
    Q_OBJECT
public:
    explicit ucDeliverySummary(QWidget* parent = nullptr);

    QLabel* picTitle = nullptr;
    ui::ReportListView* lv = nullptr;
    ui::ImageList imlStatus;

    // Loads the four status icons from the Icons folder beside the library (a missing one fails).
    void LoadData() override;
    void SaveCommitted() override;
    void FillSummaryList();

protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace logistics
