/*
 * Maps one address record onto two linked tables and moves it between memory and database. A
 * single column list serves both rows, so reading the address row and then the detail row fills
 * the same object. Saving goes address, detail, link, because the link needs both keys. Lookups by
 * name are turned into positions over that same list.
 */
#include "logistics/clsAddress.h"

#include "model/EngineAccess.h"
#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

const model::Columns<clsAddress>& clsAddress::columns() {
    using C = clsAddress;
    using model::Rule;
    // Keep the entries in position order without gaps: the name lookups below take an entry's
    // index plus one as its position.
    static const model::Columns<C> cols{
        {1, "AddressID", &C::AddressID},
        {2, "BusinessEntityID", &C::BusinessEntityID},
        {3, "ContactID", &C::ContactID},
        {4, "AddressDetailID", &C::AddressDetailID},
        {5, "AddressTypeID", &C::AddressTypeID},
        {6, "AddressName", &C::AddressName},
        {7, "IsMainAddress", &C::IsMainAddress},
        // The detail row's own key: the same field as position 4.
        {8, "AddressDetailID", &C::AddressDetailID},
        {9, "CountryID", &C::CountryID},
        {10, "StateProvince", &C::StateProvince},
        {11, "City", &C::City},
        {12, "ZipCode", &C::ZipCode},
        {13, "Municipality", &C::Municipality},
        {14, "Street", &C::Street},
        {15, "ExtNumber", &C::ExtNumber},
        {16, "IntNumber", &C::IntNumber},
        {17, "Region", &C::Region},
        {18, "GLN", &C::GLN},
        {19, "Comments", &C::Comments},
        {20, "CreatedOn", &C::CreatedOn, Rule::NullWhenBlank},
        {21, "CreatedBy", &C::CreatedBy},
        {22, "DeletedOn", &C::DeletedOn, Rule::NullWhenBlank},
        {23, "DeletedBy", &C::DeletedBy},
        {24, "UserID", &C::UserID},
        {25, "IsFiscalAddress", &C::IsFiscalAddress},
    };
    return cols;
}

void clsAddress::Save() {
    engine::DataLayer& db = model::dataLayer();
    // Must stay open until the commit at the end; an exception before that leaves none of the
    // writes in place.
    engine::Transaction unit(db);
    model::SaveOptions options;
    options.skipEmpty = false;
    AddressID = model::saveRecord(*this, kAddressTable, "AddressID", AddressID, options);

    // Taken before saveRecord replaces AddressDetailID with the new key, since the callback below
    // still has to tell a new row from an old one.
    const bool newDetail = AddressDetailID <= 0;
    const rt::Variant code = db.DLookup("ISO3", "engRefCountry", "CountryID=?", {rt::Variant(CountryID)});
    model::SaveOptions detail;
    detail.skipEmpty = false;
    detail.beforeUpdate = [&](engine::Recordset& row) {
        if (newDetail) {
            row.setValue("CreatedOn", rt::Variant(rt::Format(rt::Variant::date(rt::Now()), "YYYY-MM-DD HH:NN:SS")));
            row.setValue("CreatedBy", rt::Variant(model::engineUserID()));
        }
        // Set on updates as well as inserts, so the code follows a changed CountryID. It has no
        // entry in the column list and must be written by hand.
        row.setValue("CountryCode", code);
    };
    AddressDetailID = model::saveRecord(*this, kAddressDetailTable, "AddressDetailID", AddressDetailID, detail);

    // The address row was written before a new detail had its key, so the link is stored again now
    // that both keys are known.
    db.ExecuteNonQuery("UPDATE [orgAddress] SET AddressDetailID=? WHERE [AddressID] = ?",
                       {rt::Variant(AddressDetailID), rt::Variant(AddressID)});
    unit.commit();
}

void clsAddress::Load() {
    if (AddressID <= 0) return;
    model::RecordsetGuard row =
        model::openQuery("SELECT * FROM [orgAddress] WHERE [AddressID] = ?", {rt::Variant(AddressID)});
    if (row->eof()) return;
    // Brings in the AddressDetailID that LoadDetail queries by, so this has to come first. When no
    // row is found, the fields keep their earlier values.
    readRow(*row);
    LoadDetail();
}

void clsAddress::LoadDetail() {
    if (AddressDetailID <= 0) return;
    model::RecordsetGuard row =
        model::openQuery("SELECT * FROM [orgAddressDetail] WHERE AddressDetailID = ?", {rt::Variant(AddressDetailID)});
    for (; !row->eof(); row->MoveNext()) readRow(*row);
}

bool clsAddress::readExtra(const model::ColumnSet::Index& index, rt::Variant& out) const {
    if (!index.valid || index.isOrdinal) return false;
    const int i = columnSet().findNoCase(index.name);
    if (i < 0) return false;
    // The index counts from 0 and positions from 1: "city" is found at 10 and read as position 11,
    // City. Ordinal indexes are refused above, so only names are searched.
    out = Value(rt::Variant(i + 1));
    return true;
}

bool clsAddress::writeExtra(const model::ColumnSet::Index& index, const rt::Variant& value) {
    if (!index.valid || index.isOrdinal) return false;
    const int i = columnSet().findNoCase(index.name);
    if (i < 0) return false;
    // Writes through the position, so a name in any case reaches the same field as its number.
    setValue(rt::Variant(i + 1), value);
    return true;
}

const rt::MemberTable& clsAddress::memberTable() const {
    using C = clsAddress;
    // Built once, on the first call, and shared by all records of this class.
    static const rt::MemberTable table =
        model::recordMembers(columns().set(), {rt::method("Save", &C::Save), rt::method("Load", &C::Load)});
    return table;
}

}  // namespace logistics
