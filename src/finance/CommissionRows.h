// The sales-rep commissions of the document a window shows, as the commissions tab edits them:
// the rows shown (grid row n is the n-th row) and the stored rows taken out (marked deleted at
// the next save). The percentage and the amount follow each other on the row's base: the
// document total for commission type 0, the commission base for any other type, both read when
// needed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "finance/StagedCommissionRows.h"
#include "model/clsDocumentCommissions.h"
#include "platform/ui/GridRowSource.h"

namespace finance {

// Where the bases come from (the editor's Total and TotalCommission).
struct CommissionBases {
    std::function<double()> total;
    std::function<double()> commissionBase;
};

class CommissionRows : public StagedCommissionRows<model::clsDocumentCommissions>, public ui::GridRowSource {
public:
    explicit CommissionRows(CommissionBases bases);

    // The row's base for a commission type.
    double base(std::int16_t commissionTypeID) const;
    // amount = base x percentage / 100; percentage = amount x 100 / base to 4 decimals, 0 on a
    // base of 0.
    static double amountFrom(double base, double percentage);
    static double percentageFrom(double base, double amount);

    // Empties both lists, then loads the live rows of the document, or, for a copy, those of
    // the source as new rows (id 0) of the copy.
    void load(std::int32_t documentID, std::int32_t copyOfID);
    // Replaces the rows by one for the sales rep (its employee's percentage and type); the stored
    // ones are taken out.
    void assignSalesRep(std::int32_t businessEntityID, std::int32_t contactID, std::int32_t user);

    // Stores the rows for the document and marks the rows taken out (inside the window's save);
    // the first failure raises.
    void save(std::int32_t documentID);

    // The rows as text, for the change check.
    std::string snapshot() const;

    // A cell edit, with the follow rules: an amount sets the percentage, a percentage or a type
    // the amount, a business entity whose contact is an employee its percentage and type.
    rt::Variant cellValue(int row, int colIndex, const std::string& key) const override;
    bool setCellValue(int row, int colIndex, const std::string& key, const rt::Variant& value) override;

private:
    // The employee's own percentage and commission type, and the amount they give.
    void takeEmployeeTerms(model::clsDocumentCommission& row, std::int32_t employeeID);
    void followAmount(model::clsDocumentCommission& row);
    void followPercentage(model::clsDocumentCommission& row);
    void followBusinessEntity(model::clsDocumentCommission& row);

    CommissionBases bases_;
};

// The employee of the company whose contact is `contactID` (0 when none).
std::int32_t companyEmployeeOfContact(std::int32_t contactID);

}  // namespace finance
