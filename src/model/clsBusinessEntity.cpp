/*
 * Maps a party to its orgBusinessEntity row: the column table ties each field to its column, and
 * Save and Load pass the record with its table and key names to the shared record store functions.
 * The same column table also feeds the members reached by name.
 */
#include "model/clsBusinessEntity.h"

#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace model {

namespace {
constexpr const char* kBusinessEntityTable = "orgBusinessEntity";
constexpr const char* kBusinessEntityKey = "BusinessEntityID";
}  // namespace

const Columns<clsBusinessEntity>& clsBusinessEntity::columns() {
    using C = clsBusinessEntity;
    // Built on the first call and shared by all records. A column missing here is neither read nor
    // written, so a new field needs its entry as well as its declaration. The two date columns are
    // Variants, and a Null DeletedOn is what marks a party as live in the list queries.
    static const Columns<C> cols{
        {1, "BusinessEntityID", &C::BusinessEntityID},
        {2, "CorporateID", &C::CorporateID},
        {3, "AltID", &C::AltID},
        {4, "BusinessEntityTypeID", &C::BusinessEntityTypeID},
        {5, "BusinessEntityCompanyTypeID", &C::BusinessEntityCompanyTypeID},
        {6, "ContactID", &C::ContactID},
        {7, "OfficialName", &C::OfficialName},
        {8, "CommercialName", &C::CommercialName},
        {9, "CountryID", &C::CountryID},
        {10, "LanguageID", &C::LanguageID},
        {11, "Picture", &C::Picture},
        {12, "ActivitySector", &C::ActivitySector},
        {13, "Comments", &C::Comments},
        {14, "IsCorporate", &C::IsCorporate, Rule::FlagFromNumber},
        {15, "IsOwned", &C::IsOwned, Rule::FlagFromNumber},
        {16, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {17, "CreatedBy", &C::CreatedBy},
        {18, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {19, "DeletedBy", &C::DeletedBy},
        {20, "UserID", &C::UserID},
        {21, "AltIDBACl", &C::AltIDBACl},
        {22, "AltIDBASup", &C::AltIDBASup},
    };
    return cols;
}

void clsBusinessEntity::Save() {
    // The returned key is stored back, so a record that was new holds its id and a second Save
    // updates that row.
    BusinessEntityID = saveRecord(*this, kBusinessEntityTable, kBusinessEntityKey, BusinessEntityID);
}

void clsBusinessEntity::Load() { loadRecord(*this, kBusinessEntityTable, kBusinessEntityKey, BusinessEntityID); }

const rt::MemberTable& clsBusinessEntity::memberTable() const {
    using C = clsBusinessEntity;
    // Marked is added beside the columns, which makes it reachable by member name while keeping it
    // out of the row.
    static const rt::MemberTable table = recordMembers(
        columns().set(), {rt::field("Marked", &C::Marked), rt::method("Save", &C::Save), rt::method("Load", &C::Load)});
    return table;
}

}  // namespace model
