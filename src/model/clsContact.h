// One contact of the suite: an orgContact row, with the display name that the contact list
// reads from the view vwQTVContactList.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace model {

class clsContact : public RecordOf<clsContact> {
public:
    std::int32_t ContactID = 0;
    std::int32_t AltID = 0;
    std::int32_t AltIDStaff = 0;
    std::int16_t GenderID = 0;
    std::string Title;
    std::string FirstName;
    std::string MiddleName;
    std::string LastNameFather;
    std::string LastNameMother;
    std::string NickName;
    std::string PictureFileName;
    rt::Variant Birthday;
    std::int16_t CountryCityzenshipID = 0;
    std::int16_t LanguageID = 0;
    std::int16_t NationalityID = 0;
    std::string Comments;
    std::string OutlookContactID;
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    std::int32_t UserID = 0;
    std::string GUID;
    rt::Variant UpdatedOn;
    std::int32_t UpdatedBy = 0;
    std::string Custom1;
    std::string Custom2;
    std::string Custom3;
    std::string Custom4;
    std::string Custom5;
    // The display name; not a column of orgContact, filled only by the list's Load.
    std::string ContactName;

    // Inserts the row (ContactID 0 or less) and takes back its key, or updates it; only the
    // columns the record knows are written. A positive id without a row fails (3021).
    void Save();
    // Rereads the row of ContactID (nothing for 0 or less); ContactName stays.
    void Load();
    // Removes the row.
    void Delete();

    static const Columns<clsContact>& columns();
    std::string className() const override { return "clsContact"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
