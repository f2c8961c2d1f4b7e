// The delivery schedule of one order as the agenda tab edits it: the agenda rows shown (row n of
// the grid is the n-th row), the stored rows the user or the synchronisation took out (marked
// deleted at the next save), and the synchronisation that keeps the rows in step with the order's
// deliverable items. A row belongs to the item whose order line (DocumentItemID) it names.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "logistics/DeliverableItem.h"
#include "logistics/clsDocumentDeliveryAgendas.h"
#include "platform/ui/GridRowSource.h"

namespace logistics {

class DeliveryAgendaSchedule : public ui::GridRowSource {
public:
    DeliveryAgendaSchedule();

    clsDocumentDeliveryAgendas& rows() { return *rows_; }
    clsDocumentDeliveryAgendas& removed() { return *removed_; }

    // Replaces the rows with the stored ones of the order (none for 0); the removed rows stay.
    void load(std::int32_t documentID);
    // Drops the rows of no item (a stored one goes among the removed rows), dates undated rows
    // with `dateDelivery` ("YYYY-MM-DD", or "" to leave them undated), describes each item's first
    // row, and adds an undated row for every item quantity no row schedules yet.
    void synchronize(const std::vector<DeliverableItem>& items, const std::string& dateDelivery, std::int32_t user);
    // Takes out the row at a 1-based position; a stored one goes among the removed rows.
    void removeRow(std::int32_t position, std::int32_t user);
    // A row typed into the grid's new-row line: its values by column key.
    void addRow(const std::vector<std::pair<std::string, rt::Variant>>& values, std::int32_t user);
    // The row at a position now names the order line of the first item with that description.
    void chooseDescription(std::int32_t position, const std::string& description,
                           const std::vector<DeliverableItem>& items);

    // Stores the schedule for the order (inside the window's save): every row gets the order's id,
    // a row made for a line not stored yet the line's new id (`lineID` of "ID" and the negative
    // number; 0 or less when unknown). A row whose line cannot be resolved is not stored; their
    // descriptions are returned. The first failure raises.
    std::vector<std::string> save(std::int32_t documentID,
                                  const std::function<std::int32_t(const std::string&)>& lineID);
    // After the window's save: committed empties the removed rows; rolled back puts back the ids
    // the save gave.
    void committed();
    void rolledBack();

    // The rows as text, for the change check.
    std::string snapshot() const;

    rt::Variant cellValue(int row, int colIndex, const std::string& key) const override;
    bool setCellValue(int row, int colIndex, const std::string& key, const rt::Variant& value) override;

private:
    std::shared_ptr<clsDocumentDeliveryAgenda> newRow(std::int32_t user);
    void takeOut(std::int32_t position, std::int32_t user);

    std::shared_ptr<clsDocumentDeliveryAgendas> rows_;
    std::shared_ptr<clsDocumentDeliveryAgendas> removed_;
    struct Saved {
        std::shared_ptr<clsDocumentDeliveryAgenda> row;
        std::int32_t id, documentID, documentItemID;
    };
    std::vector<Saved> undo_;
};

}  // namespace logistics
