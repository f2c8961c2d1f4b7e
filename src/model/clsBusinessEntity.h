// One party of the suite (customer, supplier or any other): an orgBusinessEntity row.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace model {

class clsBusinessEntity : public RecordOf<clsBusinessEntity> {
public:
    std::int32_t BusinessEntityID = 0;
    std::int32_t CorporateID = 0;
    std::int32_t AltID = 0;
    std::int16_t BusinessEntityTypeID = 0;
    std::int32_t BusinessEntityCompanyTypeID = 0;
    std::int32_t ContactID = 0;
    std::string OfficialName;
    std::string CommercialName;
    std::int16_t CountryID = 0;
    std::int16_t LanguageID = 0;
    std::string Picture;
    std::int32_t ActivitySector = 0;
    std::string Comments;
    bool IsCorporate = false;  // a Null flag reads as False
    bool IsOwned = false;
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    std::int32_t UserID = 0;
    std::int32_t AltIDBACl = 0;
    std::int32_t AltIDBASup = 0;
    // The user's check mark in a list; not a column and not reachable through Value.
    bool Marked = false;

    // Inserts the row (BusinessEntityID 0 or less) and takes back its key, or updates it; only
    // the columns the record knows are written. A positive id without a row fails (3021).
    void Save();
    // Rereads the row of BusinessEntityID (nothing for 0 or less).
    void Load();

    static const Columns<clsBusinessEntity>& columns();
    std::string className() const override { return "clsBusinessEntity"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
