/*
 * Works on the address list in memory and reads the database only to find the fiscal address, load
 * its details or look up the country. New records get their temporary number from the key the list
 * assigns, and each function then sets the party, the type and the main flag. Type 1 is the fiscal
 * address in these queries, type 2 the delivery address. Lookups that find nothing give 0.
 */
#include "logistics/DeliveryAddressPicking.h"

#include "platform/engine/DataLayer.h"
#include "runtime/Convert.h"

namespace logistics {

namespace {

std::int32_t pickingIdOf(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? 0 : rt::CLng(v); }

std::shared_ptr<clsAddress> pickingNewRecord(clsAddresses& addresses) {
    // Add receives the key by reference and leaves the assigned one in it, from which the record's
    // number is read.
    std::string key = "IDNew";
    auto r = addresses.Add(key);
    r->AddressID = addressKeyNumber(key);
    return r;
}

}  // namespace

std::int32_t addressKeyNumber(const std::string& key) {
    if (key.size() <= 2) return 0;
    try {
        // Skips the two letters of the prefix: "ID-3" gives -3 and "ID15" gives 15. Text that does
        // not start with a number there raises and ends as 0.
        return static_cast<std::int32_t>(std::stol(key.substr(2)));
    } catch (const std::exception&) {
        return 0;
    }
}

std::shared_ptr<clsAddress> firstMainAddress(const clsAddresses& addresses) {
    for (const auto& r : addresses)
        if (r->IsMainAddress) return r;
    return {};
}

std::int32_t fiscalAddressID(engine::DataLayer& db, std::int32_t businessEntityID) {
    // The main address is tried first; only when there is none does the second query accept any
    // live fiscal address.
    const std::int32_t main = pickingIdOf(db.DLookup(
        "AddressID", "orgAddress", "BusinessEntityID=? AND AddressTypeID=1 And IsMainAddress<>0 AND DeletedOn Is Null",
        {rt::Variant(businessEntityID)}));
    if (main != 0) return main;
    return pickingIdOf(db.DLookup("AddressID", "orgAddress",
                                  "BusinessEntityID=? AND AddressTypeID=1 AND DeletedOn Is Null",
                                  {rt::Variant(businessEntityID)}));
}

std::int32_t installationCountryID(engine::DataLayer& db) {
    const rt::Variant v = db.DLookup("Value", "engParameter", "[Key]='CountryID'");
    // A parameter whose text cannot be converted to a number is treated like one not set.
    try {
        return pickingIdOf(v);
    } catch (const std::exception&) {
        return 0;
    }
}

std::shared_ptr<clsAddress> copyFiscalAddress(clsAddresses& addresses, std::int32_t fiscalID,
                                              std::int32_t businessEntityID) {
    auto r = pickingNewRecord(addresses);
    // Load finds its row by AddressID, so the new number is kept aside while the fiscal id stands
    // in. Without putting it back, the copy would go on carrying the id of the fiscal address.
    const std::int32_t number = r->AddressID;
    r->AddressID = fiscalID;
    r->Load();
    r->AddressID = number;
    // Clears the link to the fiscal address's detail row, which the copy would otherwise share.
    r->AddressDetailID = 0;
    r->AddressName = kDefaultDeliveryAddressName;
    r->BusinessEntityID = businessEntityID;
    // These fields are set after Load, which would overwrite them with the fiscal values.
    r->AddressTypeID = 2;
    r->IsMainAddress = true;
    return r;
}

std::shared_ptr<clsAddress> addNamedAddress(clsAddresses& addresses, const std::string& name,
                                            std::int32_t businessEntityID, std::int16_t countryID) {
    auto r = pickingNewRecord(addresses);
    r->AddressName = name;
    r->BusinessEntityID = businessEntityID;
    r->AddressTypeID = 2;
    // The new record is already in the list, so a count of 1 means there is no other.
    r->IsMainAddress = addresses.Count() == 1;
    r->CountryID = countryID;
    return r;
}

void keepTypedAddress(clsAddresses& addresses, const clsAddress& typed, std::int32_t businessEntityID) {
    if (addresses.Count() != 0) return;
    std::string key = "IDNew";
    auto r = addresses.Add(key);
    // Copies the columns by number; the assignments below must follow, because the typed record's
    // own party, type, flag and name come along.
    for (int i = 1; i <= 25; ++i) r->setValue(rt::Variant(i), typed.Value(rt::Variant(i)));
    r->BusinessEntityID = businessEntityID;
    r->AddressTypeID = 2;
    r->IsMainAddress = false;
    r->AddressName = kDefaultDeliveryAddressName;
}

}  // namespace logistics
