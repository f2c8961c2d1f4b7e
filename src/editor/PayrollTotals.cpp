/*
 * Sums a receipt's concept rows in one pass and returns the result by value. Rows that are not
 * deductions touch only the subtotal, so a receipt without deductions runs no query. The first
 * deduction loads the factor map and later ones reuse it; nothing is kept between calls.
 */
#include "editor/PayrollTotals.h"

#include <unordered_map>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace editor {

namespace {

bool isDeduction(const PayrollConceptRow& row) { return !row.typeText.empty() && row.typeText[0] == 'D'; }

// Each concept's discount factor; the first row of a concept counts, as a lookup would find it.
std::unordered_map<std::int32_t, double> deductionFactors(engine::DataLayer& db) {
    std::unordered_map<std::int32_t, double> factors;
    engine::RecordsetRef rs =
        db.GetRecordset("SELECT ItemData, Custom2 FROM engRefCombo WHERE cboGroupName='PayrollType'");
    engine::requireOpen(db, rs);
    for (; !rs->eof(); rs->MoveNext()) {
        const auto id = static_cast<std::int32_t>(engine::toNumber(engine::getValue(rs->value("ItemData"))));
        // emplace leaves an existing key alone, so a repeated ItemData keeps its first factor.
        factors.emplace(id, engine::toNumber(engine::getValue(rs->value("Custom2"))));
    }
    db.Dispose(rs);
    return factors;
}

}  // namespace

PayrollSums payrollTotals(engine::DataLayer& db, const std::vector<PayrollConceptRow>& rows) {
    PayrollSums sums;
    std::unordered_map<std::int32_t, double> factors;
    bool factorsRead = false;
    for (const PayrollConceptRow& row : rows) {
        if (!isDeduction(row)) {
            sums.subTotal += row.amount;
            continue;
        }
        sums.subTotal -= row.amount;
        // The flag, not an emptiness test on the map, prevents a second query when the list has no
        // rows.
        if (!factorsRead) {
            factors = deductionFactors(db);
            factorsRead = true;
        }
        const auto found = factors.find(row.typeID);
        const double factor = found == factors.end() ? 0 : found->second;
        // A deduction of 200 with factor 0.5 adds 100 to discounts only; with factor 0, or no list
        // entry, it adds 200 to retentions only.
        sums.discounts += factor * row.amount;
        if (factor == 0) sums.retentions += row.amount;
    }
    return sums;
}

}  // namespace editor
