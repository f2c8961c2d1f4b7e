/*
 * Keeps two lists: the rows on screen and the stored rows taken out, which wait there for the next
 * save. Synchronisation and the grid's edits change only these lists; save writes them within the
 * caller's transaction. The caller must then report the outcome through committed or rolledBack,
 * because save has already put new ids into the rows and keeps their former ids in undo_ for that
 * case.
 */
#include "logistics/DeliveryAgendaSchedule.h"

#include <exception>
#include <sstream>

#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/SameAmount.h"

namespace logistics {

namespace {

rt::Variant nowText() { return rt::Variant(rt::Format(rt::Variant::date(rt::Now()), "YYYY-MM-DD HH:NN:SS")); }

// Null, Empty and an empty text all count as no date.
bool undated(const rt::Variant& d) { return d.isNull() || d.isEmpty() || rt::CStr(d).empty(); }

// The pointer refers into the vector passed in and is valid only while that vector is unchanged.
const DeliverableItem* itemOfLine(const std::vector<DeliverableItem>& items, std::int32_t documentItemID) {
    for (const DeliverableItem& i : items)
        if (i.DocumentItemID == documentItemID) return &i;
    return nullptr;
}

}  // namespace

DeliveryAgendaSchedule::DeliveryAgendaSchedule()
    : rows_(std::make_shared<clsDocumentDeliveryAgendas>()), removed_(std::make_shared<clsDocumentDeliveryAgendas>()) {}

void DeliveryAgendaSchedule::load(std::int32_t documentID) {
    rows_->Clear();
    rows_->Load(documentID);
    // The remembered ids belonged to the rows just replaced, so a later rollback must not touch
    // them.
    undo_.clear();
}

std::shared_ptr<clsDocumentDeliveryAgenda> DeliveryAgendaSchedule::newRow(std::int32_t user) {
    std::string key = "IDNew";
    auto r = rows_->Add(key);
    r->CreatedOn = nowText();
    r->CreatedBy = user;
    return r;
}

void DeliveryAgendaSchedule::takeOut(std::int32_t position, std::int32_t user) {
    const auto r = rows_->Item(rt::Variant(position));
    if (!r) return;
    // Only a row with a positive id exists in the database and needs deleting there; a new one
    // simply disappears. The key check keeps the same stored row from being listed twice.
    if (r->DocumentDeliveryAgendaID > 0 && !removed_->item(r->Key)) {
        std::string key = r->Key;
        auto gone = removed_->Add(key);
        // The removed record carries just the id and the deletion marks, not the row's other
        // values.
        gone->DocumentDeliveryAgendaID = r->DocumentDeliveryAgendaID;
        gone->DeletedOn = nowText();
        gone->DeletedBy = user;
    }
    rows_->Remove(rt::Variant(position));
}

void DeliveryAgendaSchedule::synchronize(const std::vector<DeliverableItem>& items, const std::string& dateDelivery,
                                         std::int32_t user) {
    // Drop and date.
    for (std::int32_t n = rows_->Count(); n >= 1; --n) {
        const auto r = rows_->Item(rt::Variant(n));
        if (!itemOfLine(items, r->DocumentItemID)) {
            takeOut(n, user);
            continue;
        }
        // A date already set is kept. Rows added further down in this call stay undated until a
        // later call brings a date.
        if (undated(r->DateDelivery) && !dateDelivery.empty()) r->DateDelivery = rt::Variant(dateDelivery);
    }
    // Describe each item's first row; an item without rows gets one of its whole quantity.
    for (const DeliverableItem& item : items) {
        std::shared_ptr<clsDocumentDeliveryAgenda> first;
        for (const auto& r : *rows_)
            if (r->DocumentItemID == item.DocumentItemID) {
                first = r;
                break;
            }
        if (first) {
            first->Description = item.Description;
            continue;
        }
        // This row covers the whole quantity, so the last pass finds no rest for the item.
        auto r = newRow(user);
        r->DocumentItemID = item.DocumentItemID;
        r->ProductID = item.ProductID;
        r->Description = item.Description;
        r->Quantity = item.Quantity;
    }
    // Schedule what no row covers yet.
    for (const DeliverableItem& item : items) {
        // Sums all the rows of the item: 10 ordered with rows of 4 and 3 leaves 3 for a new row.
        double scheduled = 0;
        for (const auto& r : *rows_)
            if (r->DocumentItemID == item.DocumentItemID) scheduled += r->Quantity;
        const double rest = item.Quantity - scheduled;
        // Rows that add up to more than the item's quantity are left as they are, and a rounding
        // difference does not create a row.
        if (rest <= 0 || rt::sameQuantity(rest, 0)) continue;
        auto r = newRow(user);
        r->DocumentItemID = item.DocumentItemID;
        r->ProductID = item.ProductID;
        r->Description = item.Description;
        r->Quantity = rest;
    }
}

void DeliveryAgendaSchedule::removeRow(std::int32_t position, std::int32_t user) { takeOut(position, user); }

void DeliveryAgendaSchedule::addRow(const std::vector<std::pair<std::string, rt::Variant>>& values, std::int32_t user) {
    auto r = newRow(user);
    for (const auto& [key, value] : values) r->setValue(rt::Variant(key), value);
    // Stamped again because the typed values are applied by key and may have replaced the creation
    // marks.
    r->CreatedOn = nowText();
    r->CreatedBy = user;
}

void DeliveryAgendaSchedule::chooseDescription(std::int32_t position, const std::string& description,
                                               const std::vector<DeliverableItem>& items) {
    const auto r = rows_->Item(rt::Variant(position));
    if (!r) return;
    // When several items share the description the first one wins; when none matches, the row
    // stays as it was.
    for (const DeliverableItem& i : items)
        if (i.Description == description) {
            r->DocumentItemID = i.DocumentItemID;
            return;
        }
}

std::vector<std::string> DeliveryAgendaSchedule::save(std::int32_t documentID,
                                                      const std::function<std::int32_t(const std::string&)>& lineID) {
    undo_.clear();
    // Taken for all rows before the first change, so a failure in the middle of the loop can still
    // be undone in memory.
    for (const auto& r : *rows_) undo_.push_back({r, r->DocumentDeliveryAgendaID, r->DocumentID, r->DocumentItemID});
    std::vector<std::string> unresolved;
    for (const auto& r : *rows_) {
        r->DocumentID = documentID;
        // A negative number marks an order line that had not been stored when the row was made: -3
        // is looked up as "ID-3".
        if (r->DocumentItemID < 0) {
            const std::int32_t id = lineID("ID" + std::to_string(r->DocumentItemID));
            if (id <= 0) {
                // The row stays in the list with its negative number, so a later save can try to
                // resolve it again.
                unresolved.push_back(r->Description);
                continue;
            }
            r->DocumentItemID = id;
        }
        r->Save();
    }
    // The removed rows are not cleared here, since the surrounding transaction may still roll back
    // and the next save would need them again.
    removed_->SaveDelete();
    return unresolved;
}

void DeliveryAgendaSchedule::committed() {
    removed_->Clear();
    undo_.clear();
}

void DeliveryAgendaSchedule::rolledBack() {
    // Puts back the ids from before the save, so rows whose insert was undone count as new again.
    // The removed rows are kept for the next attempt.
    for (const Saved& s : undo_) {
        s.row->DocumentDeliveryAgendaID = s.id;
        s.row->DocumentID = s.documentID;
        s.row->DocumentItemID = s.documentItemID;
    }
    undo_.clear();
}

std::string DeliveryAgendaSchedule::snapshot() const {
    std::ostringstream out;
    // Holds the editable values and the row order, but not the creation marks, so those alone do
    // not count as a change.
    for (const auto& r : *rows_)
        out << r->DocumentDeliveryAgendaID << '|' << r->DocumentItemID << '|' << r->ProductID << '|'
            << rt::CStr(rt::Variant(r->Quantity)) << '|' << (undated(r->DateDelivery) ? "" : rt::CStr(r->DateDelivery))
            << '|' << r->Description << '\n';
    out << "removed:";
    // Listing the removed ids makes taking out a stored row visible in the comparison.
    for (const auto& r : *removed_) out << ' ' << r->DocumentDeliveryAgendaID;
    return out.str();
}

rt::Variant DeliveryAgendaSchedule::cellValue(int row, int, const std::string& key) const {
    const auto r = rows_->Item(rt::Variant(static_cast<std::int32_t>(row)));
    // A position without a row gives an empty value instead of an error.
    return r ? r->Value(rt::Variant(key)) : rt::Variant();
}

bool DeliveryAgendaSchedule::setCellValue(int row, int, const std::string& key, const rt::Variant& value) {
    const auto r = rows_->Item(rt::Variant(static_cast<std::int32_t>(row)));
    if (!r) return false;
    // A value the record refuses is shown to the user and reported as false, so the exception does
    // not travel into the grid.
    try {
        r->setValue(rt::Variant(key), value);
        return true;
    } catch (const std::exception& e) {
        ui::showExclamation(rt::describe(e), "Agenda de Entregas");
        return false;
    }
}

}  // namespace logistics
