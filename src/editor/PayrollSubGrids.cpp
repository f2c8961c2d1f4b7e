/*
 * Keeps two families of payroll rows in memory and writes them with the document. Each family has
 * a current list and a list of deletions, and shared templates do the work for both, chosen by
 * Kind. Grid events change the lists only; SavePayrollItems writes them. It must be followed by
 * SaveCommitted or SaveRolledBack, which settle the deletions and the ids of new rows according to
 * how the save ended.
 */
#include "editor/PayrollSubGrids.h"

#include <exception>

#include "model/DocumentKinds.h"
#include "runtime/DateTime.h"

namespace editor {

namespace {

// Pairs keys and values by position and stops at the shorter list, so surplus entries on either
// side are ignored.
template <class List>
void addRow(List& list, const std::vector<std::string>& keys, const std::vector<rt::Variant>& values,
            std::int32_t userID) {
    std::string key = "IDNew";
    auto r = list.Add(key);
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) r->setValue(rt::Variant(keys[i]), values[i]);
    r->CreatedOn = rt::Variant::date(rt::Now());
    r->CreatedBy = userID;
}

template <class List>
void deleteRow(List& list, List& deleted, std::int32_t row, std::int32_t userID) {
    auto r = list.Item(rt::Variant(row));
    if (!r) return;
    // Only a row with a stored id needs a deletion record. A row that was never saved just leaves
    // the current list.
    if (r->PayrollItemID > 0) {
        std::string key = r->Key;
        auto d = deleted.Add(key);
        d->PayrollItemID = r->PayrollItemID;
        d->DeletedOn = rt::Variant::date(rt::Now());
        d->DeletedBy = userID;
    }
    list.Remove(rt::Variant(row));
}

template <class List>
std::vector<rt::Variant> showRow(const List& list, const std::vector<std::string>& keys, std::int32_t row) {
    // Sized by the keys up front, so the grid gets one value per column even when the row is out
    // of range.
    std::vector<rt::Variant> values(keys.size());
    if (row < 1 || row > list.Count()) return values;
    auto r = list.Item(rt::Variant(row));
    if (!r) return values;
    for (std::size_t i = 0; i < keys.size(); ++i) values[i] = r->Value(rt::Variant(keys[i]));
    return values;
}

template <class List>
void changeRow(List& list, const std::vector<std::string>& keys, std::int32_t row,
               const std::vector<rt::Variant>& values) {
    // Rows count from 1: with three records, 1 to 3 are accepted and 0 or 4 changes nothing.
    if (row < 1 || row > list.Count()) return;
    auto r = list.Item(rt::Variant(row));
    if (!r) return;
    for (std::size_t i = 0; i < keys.size() && i < values.size(); ++i) r->setValue(rt::Variant(keys[i]), values[i]);
}

template <class List>
void saveFamily(List& current, List& deleted, std::int32_t documentID,
                std::vector<std::shared_ptr<model::Record>>& inserted) {
    for (const auto& r : current) {
        r->DocumentID = documentID;
        // New records must be noted before Save, while an id of 0 or below still marks them as
        // new.
        if (r->PayrollItemID <= 0) inserted.push_back(r);
    }
    current.Save();
    deleted.SaveDelete();
}

}  // namespace

// All four lists exist from the start, so the accessors can dereference them unchecked.
// PayrollTypes stays null until LoadPayrollTypes runs.
PayrollSubGrids::PayrollSubGrids()
    : horasExtras_(std::make_shared<model::clsPayrollItemHorasExtras>()),
      horasExtrasDeleted_(std::make_shared<model::clsPayrollItemHorasExtras>()),
      incapacidades_(std::make_shared<model::clsPayrollItemIncapacidades>()),
      incapacidadesDeleted_(std::make_shared<model::clsPayrollItemIncapacidades>()) {}

void PayrollSubGrids::LoadPayrollTypes() {
    PayrollTypes = std::make_shared<model::clsPayrollTypes>();
    PayrollTypes->Load();
}

void PayrollSubGrids::LoadRows(Kind kind, std::int32_t documentID) {
    if (kind == Overtime) {
        horasExtras_->Clear();
        horasExtras_->Load(documentID);
    } else {
        incapacidades_->Clear();
        incapacidades_->Load(documentID);
    }
}

std::int32_t PayrollSubGrids::Count(Kind kind) const {
    return kind == Overtime ? horasExtras_->Count() : incapacidades_->Count();
}

void PayrollSubGrids::RowAdded(Kind kind, const std::vector<std::string>& keys, const std::vector<rt::Variant>& values,
                               std::int32_t userID) {
    if (kind == Overtime)
        addRow(*horasExtras_, keys, values, userID);
    else
        addRow(*incapacidades_, keys, values, userID);
}

void PayrollSubGrids::RowDeleted(Kind kind, std::int32_t row, std::int32_t userID) {
    if (kind == Overtime)
        deleteRow(*horasExtras_, *horasExtrasDeleted_, row, userID);
    else
        deleteRow(*incapacidades_, *incapacidadesDeleted_, row, userID);
}

std::vector<rt::Variant> PayrollSubGrids::RowToShow(Kind kind, const std::vector<std::string>& keys,
                                                    std::int32_t row) const {
    return kind == Overtime ? showRow(*horasExtras_, keys, row) : showRow(*incapacidades_, keys, row);
}

void PayrollSubGrids::RowChanged(Kind kind, const std::vector<std::string>& keys, std::int32_t row,
                                 const std::vector<rt::Variant>& values) {
    if (kind == Overtime)
        changeRow(*horasExtras_, keys, row, values);
    else
        changeRow(*incapacidades_, keys, row, values);
}

void PayrollSubGrids::SavePayrollItems(std::int32_t documentTypeID, std::int32_t documentID) {
    if (documentTypeID != model::DocKind::PayrollReceipt) return;
    // Forgets the records of an earlier save, so that a rollback resets only those of this one.
    inserted_.clear();
    saveFamily(*horasExtras_, *horasExtrasDeleted_, documentID, inserted_);
    saveFamily(*incapacidades_, *incapacidadesDeleted_, documentID, inserted_);
    // Set only after both families were written; an exception before this point leaves it unset.
    deletionsWritten_ = true;
}

void PayrollSubGrids::SaveCommitted() {
    // Without this test, a commit for a document type that wrote nothing would drop deletions
    // still waiting to be saved.
    if (deletionsWritten_) {
        horasExtrasDeleted_->Clear();
        incapacidadesDeleted_->Clear();
    }
    deletionsWritten_ = false;
    inserted_.clear();
}

void PayrollSubGrids::SaveRolledBack() {
    // With the id back at 0 the next save again counts the record as new. The deletion lists are
    // not cleared here, so their records are written again by that save.
    for (const auto& r : inserted_) r->setValue(rt::Variant("PayrollItemID"), rt::Variant(std::int32_t{0}));
    deletionsWritten_ = false;
    inserted_.clear();
}

}  // namespace editor
