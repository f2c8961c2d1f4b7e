// One delivery address of a business entity over its two rows: the orgAddress row (positions 1
// to 7 and 25) and the orgAddressDetail row it links to (positions 8 to 24; position 8 is the
// detail's own key, the same field as position 4). Value takes a position or a column name in any
// case; an empty text reads back as Null, so it is stored as Null. Save writes both rows and the
// link in one transaction, each row only in the columns the record knows, and fills the detail's
// CountryCode from the country's ISO3 code. Addresses are never deleted here.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace logistics {

inline constexpr const char* kAddressTable = "orgAddress";
inline constexpr const char* kAddressDetailTable = "orgAddressDetail";

class clsAddress : public model::RecordOf<clsAddress> {
public:
    std::int32_t AddressID = 0;  // 0 or negative while not stored
    std::int32_t BusinessEntityID = 0;
    std::int32_t ContactID = 0;
    std::int32_t AddressDetailID = 0;  // 0 while the detail row does not exist
    std::int16_t AddressTypeID = 0;    // 2 delivery address, 1 fiscal address
    std::string AddressName;
    bool IsMainAddress = false;
    bool IsFiscalAddress = false;
    std::int16_t CountryID = 0;
    std::string StateProvince;
    std::string City;
    std::string ZipCode;
    std::string Municipality;
    std::string Street;
    std::string ExtNumber;
    std::string IntNumber;
    std::string Region;
    std::string GLN;
    std::string Comments;
    rt::Variant CreatedOn;  // the detail row's creation stamp
    std::int32_t CreatedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    std::int32_t UserID = 0;

    // Writes the address row (a new one for AddressID 0 or less) and its detail row (a new one,
    // stamped now by the engine's user, for AddressDetailID 0), links them, and leaves both new
    // keys in the record. The first failure undoes all three writes.
    void Save();
    // Reads the rows of AddressID (nothing for 0 or less); the detail row's columns come last.
    void Load();
    // Reads the detail row of AddressDetailID into the record (nothing for 0 or less).
    void LoadDetail();

    static const model::Columns<clsAddress>& columns();
    std::string className() const override { return "clsAddress"; }
    const rt::MemberTable& memberTable() const override;

protected:
    // Names in any letter case reach the columns.
    bool readExtra(const model::ColumnSet::Index& index, rt::Variant& out) const override;
    bool writeExtra(const model::ColumnSet::Index& index, const rt::Variant& value) override;
};

}  // namespace logistics
