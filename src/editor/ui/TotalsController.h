// The editor's live totals: every line through the calculator of the totals library, the
// totals panel, the balance and the payment status; the payroll receipt's totals (net pay,
// deductions split into discounts and withholdings) and its overtime and disability grids'
// handlers. The figures stay the panel's (the save and late-bound callers read them there).
#pragma once

#include <QObject>
#include <cstdint>

#include "editor/LiveTotals.h"

namespace editor {

class EditorCalls;
class EditorPanel;
struct EditorState;
class EditorControls;

class TotalsController : public QObject {
public:
    TotalsController(EditorPanel& panel, EditorState& state, EditorCalls& calls);

    // The overtime and disability grids' notifications to their handlers (once, with the panel).
    void connectPayrollGrids();

    void UpdateTotal(bool flag = true);
    void UpdateTotalPayroll(bool redrawOn);
    // Unit prices of a customer document's lines to the installation's decimals.
    void SetNumDecimales();

    // The payroll grids' events.
    void jgdItemsHorasExtra_ColumnUpdated(int colIndex);
    void jgdItemsIncapacidades_ColumnUpdated(int colIndex);
    void jgdItemsHorasExtra_AfterDelete();
    void jgdItemsIncapacidades_AfterDelete();
    void jgdItemsHorasExtra_Changed();
    void jgdItemsIncapacidades_Changed();
    void jgdItemsHorasExtra_BeforeDelete(bool& cancel);
    void jgdItemsIncapacidades_BeforeDelete(bool& cancel);

private:
    // The document's currency: the currency list's choice, else the window's.
    std::int32_t documentCurrencyID() const;
    void setStatusPaid(std::int16_t statusID);
    void pushChanged(const EditorControls& before);

    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
    // The last live totals: their lines serve the next run while their calculator is the window's.
    LiveTotalsRun lastRun_;
};

}  // namespace editor
