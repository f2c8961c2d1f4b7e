/*
 * Stores, rereads and deletes one matrix value. All three operations go through the shared record
 * functions with the same table and key names, and the current MatrixItemID picks the row.
 */
#include "model/engMatrixItem.h"

#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace model {

namespace {
constexpr const char* kMatrixItemTable = "engMatrixItem";
constexpr const char* kMatrixItemKey = "MatrixItemID";
}  // namespace

const Columns<engMatrixItem>& engMatrixItem::columns() {
    using C = engMatrixItem;
    static const Columns<C> cols{
        {1, "MatrixItemID", &C::MatrixItemID},
        {2, "MatrixID", &C::MatrixID},
        {3, "MatrixKey", &C::MatrixKey},
        {4, "OrderNbr", &C::OrderNbr},
    };
    return cols;
}

void engMatrixItem::Save() {
    SaveOptions options;
    // Empty fields are written too, so clearing MatrixKey on an existing row replaces the old
    // value.
    options.skipEmpty = false;
    // The id is assigned only once the save has returned: a new record moves from 0 to its new
    // key, while a failure that raises leaves it as it was.
    MatrixItemID = saveRecord(*this, kMatrixItemTable, kMatrixItemKey, MatrixItemID, options);
}

void engMatrixItem::Load() { loadRecord(*this, kMatrixItemTable, kMatrixItemKey, MatrixItemID); }

void engMatrixItem::Delete() { deleteRecord(kMatrixItemTable, kMatrixItemKey, MatrixItemID); }

const rt::MemberTable& engMatrixItem::memberTable() const {
    using C = engMatrixItem;
    static const rt::MemberTable table =
        recordMembers(columns().set(),
                      {rt::method("Save", &C::Save), rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace model
