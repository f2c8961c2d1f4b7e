/*
 * Fills one grid row from an expense record and its tax type, then writes the row's total from
 * quantity, unit price and an optional factor supplied by the caller.
 */
#include "editor/FillItemFromExpense.h"

#include "editor/ProductLineRow.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace editor {

void FillItemFromExpense(engine::DataLayer& db, ProductLineRow& row, std::int32_t expenseID,
                         const std::function<double()>& extraFieldsCoefficient) {
    const double amount = engine::toNumber(engine::getValue(row.cell("Quantity"))) *
                          engine::toNumber(engine::getValue(row.cell("UnitPrice")));
    model::RecordsetGuard expense{
        db, db.GetRecordset("SELECT ExpenseID, DeductiblePerc, TaxTypeID FROM engRefExpense WHERE ExpenseID = ?",
                            {rt::Variant(expenseID)})};
    engine::requireOpen(db, expense.rs);
    // With no record only Total is written; the expense, discount and tax cells keep what they
    // held.
    if (expense->eof()) {
        row.setCell("Total", rt::Variant(amount));
        return;
    }
    row.setCell("ExpenseTypeID", rt::Variant(engine::toId(expense->value("ExpenseID"))));
    row.setCell("ApplyGlobalDiscount", rt::Variant(true));
    // The catalogue holds percentages while the grid holds fractions, so 16 becomes 0.16.
    row.setCell("DeductiblePerc", rt::Variant(engine::toNumber(expense->value("DeductiblePerc")) / 100));
    const std::int32_t taxType = engine::toId(expense->value("TaxTypeID"));
    row.setCell("TaxTypeID", rt::Variant(taxType));
    // The rate of the tax type's first tax.
    const rt::Variant rate = db.DLookup("TaxPerc", "engTaxTypeItem", "TaxTypeID = ?", {rt::Variant(taxType)});
    row.setCell("TaxPerc", rt::Variant(engine::toNumber(rate) / 100));
    // The factor is asked for after the fiscal cells are set. Quantity 3 at price 10 with a factor
    // of 2 gives a Total of 60.
    const double coefficient = extraFieldsCoefficient ? extraFieldsCoefficient() : 1.0;
    row.setCell("Total", rt::Variant(coefficient * amount));
}

}  // namespace editor
