// What the editor knows of the open document beyond its controls, shared by the panel's
// controllers: the parties and depots chosen, the figures of the last totals, the status ids, the
// lists read with the document, and the header values the load reads and the save writes. The
// panel owns one and hands it to each controller; the window and the other panels read the
// published part by name through the panel's member table.
//
// Its rules: a cleared document holds no party, depot or payment (clearParties), and an unlocked
// one no lock reason (unlock).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "editor/PartyRoleRows.h"
#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace model {
class clsAddendaValores;
class clsProducts;
class TotalsCalculator;
}  // namespace model

namespace editor {

struct EditorState {
    // ---- Published (the window and the other panels read these by name).
    std::int32_t BusinessEntityID = 0;
    std::int32_t ContactID = 0;
    double Total = 0;
    double TotalCommission = 0;
    double Paid = 0;
    double Balance = 0;
    double DocumentRate = 0;
    std::int32_t CustomerID = 0;
    std::int32_t SupplierID = 0;
    std::int32_t EmployeeID = 0;
    std::int32_t DepotIDFrom = 0;
    std::int32_t DepotIDTo = 0;
    std::int32_t FinancialEntityID = 0;
    bool ProductIsMatrix = false;
    // Whether the stored document is locked and why (the title's caption).
    bool DocumentLocked = false;
    std::string LockReason;
    // The role-row ids and the defaults a chosen party left.
    PartyRoleState PartyRoles;
    // Payment status id (1 complete, 2 partial, 3 none, 4 over; 0 hides it) and delivery status id
    // (1 delivered, 2 partly, 3 not, 4 over; 0 hides the badge).
    std::int16_t StatusPaid = 0;
    std::int16_t StatusDelivered = 0;
    // The order's pending deliverable items (a clsDeliverItems, read late-bound by the delivery
    // tabs), rebuilt by DoRefreshDeliverItems; Nothing until then or without a source of them.
    rt::ObjectRef DeliverItems;
    // The line addenda values of the stored document (renewed by every load) and the party's
    // customs entries with quantities left (when the window uses customs entries).
    std::shared_ptr<model::clsAddendaValores> AddendaValores;
    std::shared_ptr<model::clsProducts> Pedimentos;
    // The calculator of the last totals run (none before the first, and never on a payroll
    // receipt) and that run's figures.
    std::shared_ptr<model::TotalsCalculator> Calculator;
    double SubTotal = 0;
    double TotalDiscount = 0;
    double TotalTax = 0;
    double TotalRetention = 0;
    double TotalCost = 0;
    double PayrollDiscountTotal = 0;
    double PayrollRetentionTotal = 0;

    // ---- The editor's own (read and written by its controllers only).
    // True while the load or the clearing fills the editor.
    bool Loading = false;
    // The last load could not read the document row: its snapshot and its validation stand down.
    bool ReadFailed = false;
    // The global discount as a fraction.
    double DiscountGlobalPerc = 0;
    std::int32_t DeliverToAddressID = 0;
    std::int32_t SourceDocumentID = 0;
    std::int32_t DeliveredBy = 0;
    std::int32_t DeliveredFrom = 0;
    std::int32_t DeliveredTo = 0;
    // The tax type new rows start with.
    std::int32_t DefaultTaxTypeID = 0;

    // A cleared document: no party, depot or payment.
    void clearParties() noexcept {
        CustomerID = SupplierID = BusinessEntityID = EmployeeID = DepotIDFrom = DepotIDTo = 0;
        Balance = Paid = 0;
    }
    // The document is open to edits again: no lock and no reason for one.
    void unlock() noexcept {
        DocumentLocked = false;
        LockReason.clear();
    }
};

}  // namespace editor
