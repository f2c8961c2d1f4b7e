// A tab's grid over a staged row set (the rows shown, and those taken out until the window's
// save): the grid's new-row line becomes the set's addRow and a deleted row its removeRow, each
// for the current user; a new row the set refuses is told under `title` and not added.
#pragma once

#include <QObject>
#include <exception>

#include "model/EngineAccess.h"
#include "platform/ui/UnboundGrid.h"

namespace document {

template <class Rows>
void stageGridRowEdits(ui::UnboundGrid* grid, Rows& rows, const char* title) {
    QObject::connect(grid, &ui::UnboundGrid::UnboundAdd, grid, [grid, &rows, title](ui::GridRowValues& values) {
        const auto cells = grid->namedCells(values);
        try {
            rows.addRow(cells, model::engineUserID());
        } catch (const std::exception& e) {
            model::showFailure(title, e);
        }
    });
    QObject::connect(grid, &ui::UnboundGrid::UnboundDelete, grid,
                     [&rows](int row) { rows.removeRow(row, model::engineUserID()); });
}

}  // namespace document
