/*
 * Keeps a document's commission rows and makes percentage and amount follow each other as cells
 * are edited. The bases come from functions given by the owner and are read afresh at each
 * calculation, so no total is stored here. Rows taken out are held in a second list until save,
 * which stores the remaining rows first and then deletes those.
 */
#include "finance/CommissionRows.h"

#include <exception>
#include <sstream>

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace finance {

namespace {

using rt::Variant;

bool commissionRowsKeyIs(const std::string& key, const char* name) { return rt::iequals(key, name); }

}  // namespace

// Looks only among the employees of the current company, so a contact employed by another company
// does not count. followBusinessEntity takes a result of 0 or less as no employee.
std::int32_t companyEmployeeOfContact(std::int32_t contactID) {
    engine::Engine& eng = model::currentEngine();
    return engine::toId(engine::getValue(
        eng.db().ExecuteScalar("SELECT EmployeeID FROM orgEmployee WHERE ContactID=? AND BusinessEntityID=?",
                               {Variant(contactID), Variant(eng.OwnedBusinessEntityID())})));
}

CommissionRows::CommissionRows(CommissionBases bases) : bases_(std::move(bases)) {}

// Type 0 is calculated on the document's total, every other type on the commission base. A
// function that was not supplied counts as a base of 0.
double CommissionRows::base(std::int16_t commissionTypeID) const {
    const auto& read = commissionTypeID == 0 ? bases_.total : bases_.commissionBase;
    return read ? read() : 0.0;
}

double CommissionRows::amountFrom(double base, double percentage) { return base * percentage / 100.0; }

// A zero base gives 0 instead of a division by zero. Rounding to four decimals means the way back
// is not exact: 100 on a base of 300 gives 33.3333, which would return 99.9999. The callers
// therefore recalculate only the figure that was not edited.
double CommissionRows::percentageFrom(double base, double amount) {
    if (base == 0) return 0;
    return engine::roundValue(amount * 100.0 / base, 4);
}

void CommissionRows::load(std::int32_t documentID, std::int32_t copyOfID) {
    clear();
    // Copying applies only to a document not stored yet; an existing documentID wins over
    // copyOfID. The copied rows lose their ids, so they no longer stand for the source document's
    // rows.
    const bool copies = copyOfID > 0 && documentID == 0;
    rows_->Load(copies ? copyOfID : documentID);
    if (copies)
        for (const auto& r : *rows_) r->DocumentCommissionID = 0;
}

// Replaces percentage, type and amount together. An employee without a record gives 0 for all the
// terms, and so an amount of 0. The type must be set before the amount, as it selects the base.
void CommissionRows::takeEmployeeTerms(model::clsDocumentCommission& row, std::int32_t employeeID) {
    engine::DataLayer& db = model::dataLayer();
    model::RecordsetGuard terms{
        db, db.GetRecordset("SELECT CommissionPerc, CommissionTypeID FROM orgEmployee WHERE EmployeeID=?",
                            {Variant(employeeID)})};
    engine::requireOpen(db, terms.rs);
    const bool found = !terms->eof();
    row.CommissionPerc = found ? engine::toNumber(engine::getValue(terms->value(0))) : 0.0;
    row.CommissionTypeID = static_cast<std::int16_t>(found ? engine::toId(engine::getValue(terms->value(1))) : 0);
    row.Amount = amountFrom(base(row.CommissionTypeID), row.CommissionPerc);
}

void CommissionRows::assignSalesRep(std::int32_t businessEntityID, std::int32_t contactID, std::int32_t user) {
    // Every row has to pass through takeOut before Clear empties the list. What remains is a
    // single row for the new representative.
    for (const auto& r : *rows_) takeOut(*r, user);
    rows_->Clear();
    std::string key = "IDNew";
    const auto row = rows_->Add(key);
    row->BusinessEntityID = businessEntityID;
    row->ContactID = contactID;
    takeEmployeeTerms(*row, companyEmployeeOfContact(contactID));
    stampCreated(*row, user);
}

void CommissionRows::save(std::int32_t documentID) {
    rememberIds();
    // The document's id is put on every row just before storing, since a new document may have had
    // none while the rows were edited.
    for (const auto& r : *rows_) r->DocumentID = documentID;
    rows_->Save();
    removed_->SaveDelete();
}

// Gives equal text for equal rows in equal order, removed ids included, so two states can be
// compared as strings. The DocumentID is left out.
std::string CommissionRows::snapshot() const {
    std::ostringstream out;
    for (const auto& r : *rows_)
        out << r->DocumentCommissionID << '|' << r->ContactID << '|' << r->BusinessEntityID << '|'
            << rt::CStr(Variant(r->CommissionPerc)) << '|' << r->CommissionTypeID << '|' << rt::CStr(Variant(r->Amount))
            << '\n';
    out << "removed:";
    for (const auto& r : *removed_) out << ' ' << r->DocumentCommissionID;
    return out.str();
}

// The amount just entered stands and the percentage is derived from it: 25 on a base of 200 gives
// 12.5. followPercentage goes the other way.
void CommissionRows::followAmount(model::clsDocumentCommission& row) {
    const double perc = percentageFrom(base(row.CommissionTypeID), row.Amount);
    if (row.CommissionPerc != perc) row.CommissionPerc = perc;
}

void CommissionRows::followPercentage(model::clsDocumentCommission& row) {
    const double amount = amountFrom(base(row.CommissionTypeID), row.CommissionPerc);
    if (row.Amount != amount) row.Amount = amount;
}

// Goes from the party to its contact and from there to the company's employee. If a step finds
// nothing, the row keeps its present terms, unlike takeEmployeeTerms, which sets them to 0.
void CommissionRows::followBusinessEntity(model::clsDocumentCommission& row) {
    if (row.BusinessEntityID <= 0) return;
    engine::DataLayer& db = model::dataLayer();
    const std::int32_t contact = engine::toId(engine::getValue(db.ExecuteScalar(
        "SELECT ContactID FROM orgBusinessEntity WHERE BusinessEntityID=?", {Variant(row.BusinessEntityID)})));
    if (contact <= 0) return;
    const std::int32_t employee = companyEmployeeOfContact(contact);
    if (employee <= 0) return;
    takeEmployeeTerms(row, employee);
}

rt::Variant CommissionRows::cellValue(int row, int, const std::string& key) const { return cellOf(row, key); }

bool CommissionRows::setCellValue(int row, int, const std::string& key, const rt::Variant& value) {
    const auto r = rowAt(row);
    if (!r) return false;
    try {
        // The value has to be in the row before the dependent figures are worked out, as the
        // follow methods read it from there. A failure in either step is shown and returned as
        // false; keys match in any letter case.
        setNumberCell(*r, key, value);
        if (commissionRowsKeyIs(key, "Amount"))
            followAmount(*r);
        else if (commissionRowsKeyIs(key, "CommissionPerc") || commissionRowsKeyIs(key, "CommissionTypeID"))
            followPercentage(*r);
        else if (commissionRowsKeyIs(key, "BusinessEntityID"))
            followBusinessEntity(*r);
        return true;
    } catch (const std::exception& e) {
        ui::showExclamation(rt::describe(e), "Comisiones");
        return false;
    }
}

}  // namespace finance
