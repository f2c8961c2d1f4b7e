// The commissions tab of the document window ("Comisiones", Tag 3): the document's sales-rep
// commissions in an unbound grid (Empleado, Empresa, Porcentaje, Tipo Comisión, Importe), the
// amount following the percentage on the document total (type 0) or the commission base. A
// document without rows is proposed one for the editor's sales rep; a copy shows its source's
// rows as new ones. The window's save stores the rows and marks those taken out inside its
// transaction; a failure reaches the window, which rolls back. Grid edits count as changes.
#pragma once

#include <string>

#include "finance/CommissionRows.h"
#include "platform/ui/PanelBase.h"

class QLabel;

namespace ui {
class UnboundGrid;
}

namespace finance {

class ucCommission : public ui::PanelBase {
    Q_OBJECT
public:
    explicit ucCommission(QWidget* parent = nullptr);
    ~ucCommission() override;

    QLabel* picTitle = nullptr;
    ui::UnboundGrid* jgdItems = nullptr;

    void LoadData() override;
    void SaveData() override;
    void SaveCommitted() override;
    void SaveRolledBack() override;
    void ClearData() override;
    // The bound controls' snapshot followed by the rows, so grid edits count as changes.
    std::string cadena() override;

    // Replaces the rows by one for the editor's sales rep.
    void AssignSalesRepCommission();

    CommissionRows& commissions() { return rows_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void LoadValueLists();
    void showRows();

    CommissionRows rows_;
};

// Registers the tab with the document window.
void registerCommissionPanel();

}  // namespace finance
