/*
 * Ties one orgContact row to a record object. columns() pairs each column with a field, Save, Load
 * and Delete pass the table and key names to the shared record functions, and memberTable() offers
 * fields and methods to callers that go by name.
 */
#include "model/clsContact.h"

#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace model {

namespace {
// Save, Load and Delete all take the table and key from here, so the three address the same row.
constexpr const char* kContactTable = "orgContact";
constexpr const char* kContactKey = "ContactID";
}  // namespace

const Columns<clsContact>& clsContact::columns() {
    using C = clsContact;
    // ContactName is mapped although orgContact has no such column, because the joined query of
    // clsContacts::Load returns it under that name.
    static const Columns<C> cols{
        {1, "ContactID", &C::ContactID},
        {2, "AltID", &C::AltID},
        {3, "AltIDStaff", &C::AltIDStaff},
        {4, "GenderID", &C::GenderID},
        {5, "Title", &C::Title},
        {6, "FirstName", &C::FirstName},
        {7, "MiddleName", &C::MiddleName},
        {8, "LastNameFather", &C::LastNameFather},
        {9, "LastNameMother", &C::LastNameMother},
        {10, "NickName", &C::NickName},
        {11, "PictureFileName", &C::PictureFileName},
        {12, "Birthday", &C::Birthday},
        {13, "CountryCityzenshipID", &C::CountryCityzenshipID},
        {14, "LanguageID", &C::LanguageID},
        {15, "NationalityID", &C::NationalityID},
        {16, "Comments", &C::Comments},
        {17, "OutlookContactID", &C::OutlookContactID},
        {18, "CreatedOn", &C::CreatedOn},
        {19, "CreatedBy", &C::CreatedBy},
        {20, "DeletedOn", &C::DeletedOn},
        {21, "DeletedBy", &C::DeletedBy},
        {22, "UserID", &C::UserID},
        {23, "GUID", &C::GUID},
        {24, "UpdatedOn", &C::UpdatedOn},
        {25, "UpdatedBy", &C::UpdatedBy},
        {26, "Custom1", &C::Custom1},
        {27, "Custom2", &C::Custom2},
        {28, "Custom3", &C::Custom3},
        {29, "Custom4", &C::Custom4},
        {30, "Custom5", &C::Custom5},
        {31, "ContactName", &C::ContactName},
    };
    return cols;
}

// If saveRecord throws, the assignment does not happen and ContactID keeps its old value.
void clsContact::Save() { ContactID = saveRecord(*this, kContactTable, kContactKey, ContactID); }

void clsContact::Load() { loadRecord(*this, kContactTable, kContactKey, ContactID); }

// Only the key is passed on, so the object keeps its ContactID and its other fields.
void clsContact::Delete() { deleteRecord(kContactTable, kContactKey, ContactID); }

const rt::MemberTable& clsContact::memberTable() const {
    using C = clsContact;
    // Built on the first call and shared by every contact.
    static const rt::MemberTable table =
        recordMembers(columns().set(),
                      {rt::method("Save", &C::Save), rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace model
