// The delivery agenda tab of the document window ("Agenda de Entregas", Tag 4): the open order's
// delivery schedule in an unbound grid (Cantidad, Fecha, Descripción), kept in step with the
// order's deliverable items when the tab shows, after every committed cell and at the save. The
// window's save stores the rows (and marks those taken out) inside its transaction; a failure
// reaches the window, which rolls back. Grid edits count as changes of the window.
#pragma once

#include <string>
#include <vector>

#include "logistics/DeliverableItem.h"
#include "logistics/DeliveryAgendaSchedule.h"
#include "platform/ui/PanelBase.h"

class QLabel;

namespace ui {
class UnboundGrid;
}

namespace logistics {

class ucDeliveryAgenda : public ui::PanelBase {
    Q_OBJECT
public:
    explicit ucDeliveryAgenda(QWidget* parent = nullptr);
    ~ucDeliveryAgenda() override;

    QLabel* picTitle = nullptr;
    ui::UnboundGrid* jgdItems = nullptr;

    void LoadData() override;
    void SaveData() override;
    void SaveCommitted() override;
    void SaveRolledBack() override;
    // The bound controls' snapshot followed by the agenda rows, so grid edits count as changes.
    std::string cadena() override;

    // Brings the rows in step with the editor's deliverable items; a failure is shown under
    // "SynchronizeItemsToDeliver".
    void SynchronizeItemsToDeliver();
    void FillDescriptionList();

    DeliveryAgendaSchedule& schedule() { return schedule_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    // False when the editor offers no deliverable items; raises on failure.
    bool synchronize();
    void showRows();

    DeliveryAgendaSchedule schedule_;
    std::vector<DeliverableItem> items_;
    std::vector<std::string> unresolved_;
};

}  // namespace logistics
