// The payroll receipt's overtime and disability rows as the editor keeps them for its two
// sub-grids: the current lists (what the grids show, row n being the n-th record), the lists of
// deletion records of stored rows the user removed, the payroll types, and the four row
// notifications of an unbound grid whose column keys are the records' field names. The save
// writes both families with the receipt; the deletion records are dropped once that save has
// committed, so a later save does not write them again, and a rolled-back save leaves the new
// records new.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/clsPayrollItemHorasExtras.h"
#include "model/clsPayrollItemIncapacidades.h"
#include "model/clsPayrollTypes.h"
#include "runtime/Variant.h"

namespace editor {

class PayrollSubGrids {
public:
    enum Kind { Overtime, Disability };

    PayrollSubGrids();

    model::clsPayrollItemHorasExtras& HorasExtras() { return *horasExtras_; }
    model::clsPayrollItemIncapacidades& Incapacidades() { return *incapacidades_; }
    model::clsPayrollItemHorasExtras& HorasExtrasDeleted() { return *horasExtrasDeleted_; }
    model::clsPayrollItemIncapacidades& IncapacidadesDeleted() { return *incapacidadesDeleted_; }
    std::shared_ptr<model::clsPayrollTypes> PayrollTypes;

    // A new payroll-type list, loaded; it replaces the previous one.
    void LoadPayrollTypes();
    // Empties a current list and loads the receipt's live rows into it (none for an id of 0).
    void LoadRows(Kind kind, std::int32_t documentID);
    std::int32_t Count(Kind kind) const;

    // The grids' notifications; `keys` are the grid's column keys by position.
    void RowAdded(Kind kind, const std::vector<std::string>& keys, const std::vector<rt::Variant>& values,
                  std::int32_t userID);
    void RowDeleted(Kind kind, std::int32_t row, std::int32_t userID);
    // The row's values by column (Empty where the row or a field cannot be read).
    std::vector<rt::Variant> RowToShow(Kind kind, const std::vector<std::string>& keys, std::int32_t row) const;
    void RowChanged(Kind kind, const std::vector<std::string>& keys, std::int32_t row,
                    const std::vector<rt::Variant>& values);

    // The save step of a receipt (type 63): DocumentID set on every current record, the current
    // lists saved and the deletion records stamped and saved. Other types write nothing.
    void SavePayrollItems(std::int32_t documentTypeID, std::int32_t documentID);
    // After the window's save: committed drops the deletion records written; rolled back gives
    // the records the save inserted their new state back.
    void SaveCommitted();
    void SaveRolledBack();

private:
    std::shared_ptr<model::clsPayrollItemHorasExtras> horasExtras_, horasExtrasDeleted_;
    std::shared_ptr<model::clsPayrollItemIncapacidades> incapacidades_, incapacidadesDeleted_;
    // Records the running save inserted, and whether a save wrote the deletion lists.
    std::vector<std::shared_ptr<model::Record>> inserted_;
    bool deletionsWritten_ = false;
};

}  // namespace editor
