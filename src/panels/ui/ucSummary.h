// The summary panel (no Tag, nothing saved): a read-only overview of the window's record from
// the table or view the module names in QuerySummary, in one of four layouts chosen by the
// window's general panel, with a light red background and "CANCELADO" for a cancelled record.
// Its labels name their column in the property "dataField".
#pragma once

#include <array>

#include "panels/ui/SidePanel.h"

class QLabel;

namespace panels {

class ucSummary : public SidePanel {
    Q_OBJECT
public:
    explicit ucSummary(QWidget* parent = nullptr);

    QLabel* lblCancelled = nullptr;
    // picSummary[1] to [4]; [0] is unused.
    std::array<QWidget*, 5> picSummary{};

    void LoadData() override;
    void SaveData() override {}
    void SaveCommitted() override {}
    void ClearData() override;
    std::string cadena() override;
    // The layout shown (1 to 4), 0 for none.
    int shownLayout() const;
    // The background colour (blue-green-red) the last load gave.
    std::int32_t BackColor = 0xFFFFFF;

private:
    QWidget* addLayout(int index, const std::vector<std::array<const char*, 2>>& rows,
                       const std::vector<std::array<const char*, 2>>& side);
    void fill(engine::Recordset& rs);
};

void registerSummaryPanel();

}  // namespace panels
