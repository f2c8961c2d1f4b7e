#include "finance/CommissionRows.h"

#include <exception>
#include <sstream>

#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace finance {

namespace {

using rt::Variant;

Variant commissionRowsNow() { return Variant(rt::isoDateTime(rt::Now())); }

double commissionRowsNumber(const Variant& v) { return engine::toNumber(engine::getValue(v)); }

bool commissionRowsKeyIs(const std::string& key, const char* name) { return rt::iequals(key, name); }

}  // namespace

std::int32_t companyEmployeeOfContact(std::int32_t contactID) {
    engine::Engine& eng = model::currentEngine();
    return engine::toId(engine::getValue(
        eng.db().ExecuteScalar("SELECT EmployeeID FROM orgEmployee WHERE ContactID=? AND BusinessEntityID=?",
                               {Variant(contactID), Variant(eng.OwnedBusinessEntityID())})));
}

CommissionRows::CommissionRows(CommissionBases bases)
    : bases_(std::move(bases)),
      rows_(std::make_shared<model::clsDocumentCommissions>()),
      removed_(std::make_shared<model::clsDocumentCommissions>()) {}

double CommissionRows::base(std::int16_t commissionTypeID) const {
    const auto& read = commissionTypeID == 0 ? bases_.total : bases_.commissionBase;
    return read ? read() : 0.0;
}

double CommissionRows::amountFrom(double base, double percentage) { return base * percentage / 100.0; }

double CommissionRows::percentageFrom(double base, double amount) {
    if (base == 0) return 0;
    return engine::roundValue(amount * 100.0 / base, 4);
}

void CommissionRows::load(std::int32_t documentID, std::int32_t copyOfID) {
    clear();
    const bool copies = copyOfID > 0 && documentID == 0;
    rows_->Load(copies ? copyOfID : documentID);
    if (copies)
        for (const auto& r : *rows_) r->DocumentCommissionID = 0;
}

void CommissionRows::clear() {
    rows_->Clear();
    removed_->Clear();
    undo_.clear();
}

void CommissionRows::takeOut(model::clsDocumentCommission& row, std::int32_t user) {
    if (row.DocumentCommissionID <= 0) return;
    std::string key = row.Key;
    if (removed_->Item(Variant(key))) return;
    const auto mark = removed_->Add(key);
    mark->DocumentCommissionID = row.DocumentCommissionID;
    mark->DeletedBy = user;
    mark->DeletedOn = commissionRowsNow();
}

void CommissionRows::assignSalesRep(std::int32_t businessEntityID, std::int32_t contactID, std::int32_t user) {
    for (const auto& r : *rows_) takeOut(*r, user);
    rows_->Clear();
    engine::DataLayer& db = model::dataLayer();
    const std::int32_t employee = companyEmployeeOfContact(contactID);
    std::string key = "IDNew";
    const auto row = rows_->Add(key);
    row->BusinessEntityID = businessEntityID;
    row->ContactID = contactID;
    row->CommissionPerc = commissionRowsNumber(
        db.ExecuteScalar("SELECT CommissionPerc FROM orgEmployee WHERE EmployeeID=?", {Variant(employee)}));
    row->CommissionTypeID = static_cast<std::int16_t>(engine::toId(engine::getValue(
        db.ExecuteScalar("SELECT CommissionTypeID FROM orgEmployee WHERE EmployeeID=?", {Variant(employee)}))));
    row->Amount = amountFrom(base(row->CommissionTypeID), row->CommissionPerc);
    row->CreatedBy = user;
    row->CreatedOn = commissionRowsNow();
}

void CommissionRows::addRow(const std::vector<std::pair<std::string, rt::Variant>>& values, std::int32_t user) {
    std::string key = "IDNew";
    const auto row = rows_->Add(key);
    try {
        for (const auto& [column, value] : values) row->setValue(Variant(column), value);
    } catch (...) {
        rows_->Remove(Variant(key));
        throw;
    }
    row->CreatedOn = commissionRowsNow();
    row->CreatedBy = user;
}

void CommissionRows::removeRow(std::int32_t position, std::int32_t user) {
    const auto row = rows_->Item(Variant(position));
    if (!row) return;
    takeOut(*row, user);
    rows_->Remove(Variant(position));
}

void CommissionRows::save(std::int32_t documentID) {
    undo_.clear();
    for (const auto& r : *rows_) undo_.push_back({r, r->DocumentCommissionID, r->DocumentID});
    for (const auto& r : *rows_) r->DocumentID = documentID;
    rows_->Save();
    removed_->SaveDelete();
}

void CommissionRows::committed() {
    removed_->Clear();
    undo_.clear();
}

void CommissionRows::rolledBack() {
    for (const Saved& s : undo_) {
        s.row->DocumentCommissionID = s.id;
        s.row->DocumentID = s.documentID;
    }
    undo_.clear();
}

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

void CommissionRows::followAmount(model::clsDocumentCommission& row) {
    const double perc = percentageFrom(base(row.CommissionTypeID), row.Amount);
    if (row.CommissionPerc != perc) row.CommissionPerc = perc;
}

void CommissionRows::followPercentage(model::clsDocumentCommission& row) {
    const double amount = amountFrom(base(row.CommissionTypeID), row.CommissionPerc);
    if (row.Amount != amount) row.Amount = amount;
}

void CommissionRows::followBusinessEntity(model::clsDocumentCommission& row) {
    if (row.BusinessEntityID <= 0) return;
    engine::DataLayer& db = model::dataLayer();
    const std::int32_t contact = engine::toId(engine::getValue(db.ExecuteScalar(
        "SELECT ContactID FROM orgBusinessEntity WHERE BusinessEntityID=?", {Variant(row.BusinessEntityID)})));
    if (contact <= 0) return;
    const std::int32_t employee = companyEmployeeOfContact(contact);
    if (employee <= 0) return;
    row.CommissionPerc = commissionRowsNumber(
        db.ExecuteScalar("SELECT CommissionPerc FROM orgEmployee WHERE EmployeeID=?", {Variant(employee)}));
    row.CommissionTypeID = static_cast<std::int16_t>(engine::toId(engine::getValue(
        db.ExecuteScalar("SELECT CommissionTypeID FROM orgEmployee WHERE EmployeeID=?", {Variant(employee)}))));
    row.Amount = amountFrom(base(row.CommissionTypeID), row.CommissionPerc);
}

rt::Variant CommissionRows::cellValue(int row, int, const std::string& key) const {
    const auto r = rows_->Item(Variant(static_cast<std::int32_t>(row)));
    return r ? r->Value(Variant(key)) : Variant();
}

bool CommissionRows::setCellValue(int row, int, const std::string& key, const rt::Variant& value) {
    const auto r = rows_->Item(Variant(static_cast<std::int32_t>(row)));
    if (!r) return false;
    try {
        double number = 0;
        if (!value.isNull() && !value.isEmpty() && !engine::readNumber(value, number))
            rt::raise(rt::err::TypeMismatch, "El valor capturado no es un número.");
        r->setValue(Variant(key), value);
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
