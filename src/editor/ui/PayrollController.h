// The payroll receipt's sub-grids: the overtime grid jgdItemsHorasExtra and the disability grid
// jgdItemsIncapacidades over the panel's PayrollSubGrids (row n is the n-th record; the save and
// the totals share them), their value lists from the suite's combo lists, the main grid's payroll
// columns and the save step.
#pragma once

#include <QObject>

namespace editor {

class EditorPanel;

class PayrollController : public QObject {
public:
    explicit PayrollController(EditorPanel& panel);

    // The two grids' columns and their row notifications (once, with the panel).
    void buildGrids();
    // The payroll receipt's columns, types, overtime and disability rows with their value lists.
    void SetPayrollControls();
    // The save step of both row families.
    void SavePayrollItems();

private:
    EditorPanel& p_;
};

}  // namespace editor
