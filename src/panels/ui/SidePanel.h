// Base of the side panels of the document window (summary, comments, additional information,
// evaluation and the panels built on them). It carries the panel protocol over the record's
// row: LoadData reads the row of the window's record (TableName, PrimaryKey, Frm.ID) into the
// bound controls and takes the snapshot, locks an existing record in a read-only window, and
// marks the panel loaded; SaveData writes a changed panel into the record's own row inside the
// window's save and raises on any failure, so that the save rolls back; the snapshot is taken
// only once the save is committed. ClearData, DataHasChanged and UnlockFields are the protocol's.
//
// A panel says where its row is (rowTable, rowKeyColumn) and adds its own steps around
// loadRow/saveRow.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "panels/SidePanelRules.h"
#include "platform/ui/PanelBase.h"

class QLabel;

namespace engine {
class Recordset;
}

namespace panels {

class SidePanel : public ui::PanelBase {
    Q_OBJECT
public:
    // name "ucX"; tag the number on the window ("" for none); title the caption of its title bar.
    SidePanel(const QString& name, const QString& tag, const QString& title, QWidget* parent = nullptr);

    QLabel* picTitle = nullptr;
    // Not read or written by the panels; part of their public face.
    std::string Section;

    void LoadData() override;
    void SaveData() override;
    void SaveCommitted() override;

    // The window's values the rules read (zeros without a window).
    PanelWindow window() const;
    // A member of the window, late-bound (empty without a window).
    rt::Variant windowMember(const char* member) const;

protected:
    // The table and key column of the record's row: the window's TableName and PrimaryKey.
    virtual std::string rowTable() const;
    virtual std::string rowKeyColumn() const;
    // Reads the row of `key` (read-only); the caller hands it back.
    std::shared_ptr<engine::Recordset> readRow(std::int32_t key) const;
    // Writes the bound controls into the row of `key`, adding it (with its key) when missing;
    // a value the column cannot take raises, naming the column. Runs `more` on the row before
    // the update.
    void saveRow(std::int32_t key, const std::function<void(engine::Recordset&)>& more = {});
    // The lock rule of the load.
    void lockWhenReadOnly();
    void paintEvent(QPaintEvent* e) override;
};

}  // namespace panels
