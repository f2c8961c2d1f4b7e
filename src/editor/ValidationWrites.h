// The rows a run of the document checks decides to write: a project typed by hand, the party's
// customer or supplier role row, the expense-type switch row and the customer's default use of
// CFDi. The checks only note them, so that no transaction is open while they ask the user;
// later checks read them as written. At the run's exit they are written in one transaction,
// whatever the run's result; a failure rolls all of them back and raises.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class DataLayer;
}

namespace editor {

class ValidationWrites {
public:
    // The role row of a party: the stored row to update (0: a new row).
    struct RoleRow {
        std::int32_t RowID = 0;
        std::int32_t BusinessEntityID = 0;
        std::int32_t OwnedBusinessEntityID = 0;
        std::int32_t CustomerTypeID = 0;  // customers: the type the row ends with
        std::int32_t CurrencyID = 0;      // suppliers
        std::string CreatedOn;            // new rows
        std::int32_t CreatedBy = 0;       // new rows
    };

    std::optional<std::string> ProjectName;
    std::optional<RoleRow> Customer;
    std::optional<RoleRow> Supplier;
    bool SwitchRow = false;  // engParameter "AskIfTypeOfExpenseNotAssigned" = "1"
    // The customer row (0: the new role row above) whose ReceptorUsoCFDI becomes "P01".
    std::optional<std::int32_t> UsoCFDIForCustomer;

    bool empty() const;
    // Writes every noted row in one transaction of its own; the first failure rolls all of
    // them back and raises. The keys of the new rows are then in the members below.
    void write(engine::DataLayer& db);

    std::int32_t NewProjectID = 0;
    std::int32_t CustomerID = 0;
    std::int32_t SupplierID = 0;
};

}  // namespace editor
