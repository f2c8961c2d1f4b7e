/*
 * Maps an expense to its engRefExpense row and saves it in one of two ways. A plain record is
 * written as it stands, while one marked by markListed is compared with its snapshot and only the
 * differences go into a freshly read row. Both the snapshot and the comparison use the ordinals of
 * columns().
 */
#include "model/clsExpense.h"

#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace model {

namespace {
constexpr const char* kExpenseTable = "engRefExpense";
constexpr const char* kExpenseKey = "ExpenseID";
}  // namespace

const Columns<clsExpense>& clsExpense::columns() {
    using C = clsExpense;
    // The ordinals must run from 1 without gaps, because markListed and Save walk them from 1 to
    // the column count.
    static const Columns<C> cols{
        {1, "ExpenseID", &C::ExpenseID},
        {2, "CategoryName", &C::CategoryName},
        {3, "ItemName", &C::ItemName},
        {4, "ItemOrder", &C::ItemOrder},
        {5, "FinancialCoef", &C::FinancialCoef},
        {6, "TaxTypeID", &C::TaxTypeID},
        {7, "DeductiblePerc", &C::DeductiblePerc},
        {8, "AmortizationTypeID", &C::AmortizationTypeID},
        {9, "ClassificationID", &C::ClassificationID},
        {10, "Description", &C::Description},
        {11, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {12, "CreatedBy", &C::CreatedBy},
        {13, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {14, "DeletedBy", &C::DeletedBy},
        {15, "UserID", &C::UserID},
    };
    return cols;
}

void clsExpense::markListed() {
    const int n = columnSet().size();
    listed_.clear();
    listed_.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) listed_.push_back(Value(rt::Variant(i)));
}

void clsExpense::Save() {
    if (listed_.empty() || ExpenseID <= 0) {
        ExpenseID = saveRecord(*this, kExpenseTable, kExpenseKey, ExpenseID);
        return;
    }
    // A listed entry: the stored row with the changes made since the list was loaded.
    clsExpense merged;
    // The stored row is read first so that columns the list never filled keep their values. An
    // entry listed as "Car - Fuel" and left unchanged keeps its stored item name "Fuel".
    merged.ExpenseID = ExpenseID;
    merged.Load();
    for (int i = 1; i <= static_cast<int>(listed_.size()); ++i) {
        const rt::Variant now = Value(rt::Variant(i));
        if (!now.same(listed_[static_cast<std::size_t>(i - 1)])) merged.setValue(rt::Variant(i), now);
    }
    saveRecord(merged, kExpenseTable, kExpenseKey, ExpenseID);
}

void clsExpense::Load() {
    // Once the full row is read the snapshot is dropped, and Save writes the record directly
    // again.
    if (loadRecord(*this, kExpenseTable, kExpenseKey, ExpenseID)) listed_.clear();
}

const rt::MemberTable& clsExpense::memberTable() const {
    using C = clsExpense;
    static const rt::MemberTable table =
        recordMembers(columns().set(), {rt::method("Save", &C::Save), rt::method("Load", &C::Load)});
    return table;
}

}  // namespace model
