/*
 * Writes the rows noted in the optional members in one transaction and publishes the new keys
 * after the commit. The order matters: the customer's role row comes before the CFDi update, which
 * may need its key. The notes are not cleared, so a second write would insert a noted project
 * again.
 */
#include "editor/ValidationWrites.h"

#include <string>

#include "platform/engine/DataLayer.h"
#include "runtime/Variant.h"

namespace editor {

namespace {

using engine::DataLayer;
using rt::Variant;

// Must be read straight after the INSERT it belongs to, before another one on the same connection
// replaces the value.
std::int32_t newKey(DataLayer& db) { return static_cast<std::int32_t>(db.lastInsertId()); }

// A role table: its name, its key, and the column a role row carries of its own.
struct RoleTable {
    const char* table;
    const char* key;
    const char* column;  // CustomerTypeID or CurrencyID
};
constexpr RoleTable kCustomerRole{"orgCustomer", "CustomerID", "CustomerTypeID"};
constexpr RoleTable kSupplierRole{"orgSupplier", "SupplierID", "CurrencyID"};

// Updates the stored role row, or adds it with its creation stamps; its key.
std::int32_t writeRole(DataLayer& db, const RoleTable& t, const ValidationWrites::RoleRow& r, std::int32_t own) {
    // Table and column names cannot be bound as parameters, so they are joined into the SQL from
    // the constants above; the row's values are all bound.
    const std::string table = t.table, column = t.column;
    if (r.RowID > 0) {
        db.Execute("UPDATE " + table + " SET OwnedBusinessEntityID=?, BusinessEntityID=?, " + column + "=? WHERE " +
                       t.key + "=?",
                   {Variant(r.OwnedBusinessEntityID), Variant(r.BusinessEntityID), Variant(own), Variant(r.RowID)});
        return r.RowID;
    }
    db.Execute("INSERT INTO " + table + " (CreatedOn, CreatedBy, OwnedBusinessEntityID, BusinessEntityID, " + column +
                   ") VALUES (?, ?, ?, ?, ?)",
               {Variant(r.CreatedOn), Variant(r.CreatedBy), Variant(r.OwnedBusinessEntityID),
                Variant(r.BusinessEntityID), Variant(own)});
    return newKey(db);
}

}  // namespace

bool ValidationWrites::empty() const {
    // Presence counts, not value: a UsoCFDIForCustomer holding 0 is still a noted write.
    return !ProjectName && !Customer && !Supplier && !SwitchRow && !UsoCFDIForCustomer;
}

void ValidationWrites::write(DataLayer& db) {
    if (empty()) return;
    engine::Transaction tx(db);
    // Keys are gathered in locals so that a failure leaves the members untouched. After a commit,
    // a member whose row was not noted becomes 0.
    std::int32_t project = 0, customer = 0, supplier = 0;
    if (ProjectName) {
        db.Execute("INSERT INTO orgProject (ProjectName) VALUES (?)", {Variant(*ProjectName)});
        project = newKey(db);
    }
    if (Customer) customer = writeRole(db, kCustomerRole, *Customer, Customer->CustomerTypeID);
    if (Supplier) supplier = writeRole(db, kSupplierRole, *Supplier, Supplier->CurrencyID);
    if (SwitchRow)
        db.Execute("INSERT INTO engParameter ([Key], [Value]) VALUES ('AskIfTypeOfExpenseNotAssigned', '1')");
    if (UsoCFDIForCustomer) {
        // A positive id names a stored customer; 0 takes the key writeRole returned above.
        const std::int32_t row = *UsoCFDIForCustomer > 0 ? *UsoCFDIForCustomer : customer;
        db.Execute("UPDATE orgCustomer SET ReceptorUsoCFDI='P01' WHERE CustomerID=?", {Variant(row)});
    }
    tx.commit();
    NewProjectID = project;
    CustomerID = customer;
    SupplierID = supplier;
}

}  // namespace editor
