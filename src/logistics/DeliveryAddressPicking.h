// The rules of the delivery address dialog, without the window: which address it shows first,
// the fiscal address copied as a delivery address, the address the user names, and the details
// typed into a party that has no address yet. They change the list in memory only; the editor
// saves it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "logistics/clsAddresses.h"

namespace engine {
class DataLayer;
}

namespace logistics {

inline constexpr const char* kNewDeliveryAddressRow = "Nueva Dirección de Entrega...";
inline constexpr const char* kDefaultDeliveryAddressName = "Dirección de Entrega";
inline constexpr const char* kCopyFiscalAddressQuestion =
    "No existe una dirección de entrega para esta empresa. Desea copiar la dirección fiscal?";

// The number in a record's key: -3 for "ID-3" (0 when the key holds none).
std::int32_t addressKeyNumber(const std::string& key);
// The first record, in list order, marked as the main address; null when none is.
std::shared_ptr<clsAddress> firstMainAddress(const clsAddresses& addresses);
// The party's live fiscal address: its main one, else any; 0 when it has none.
std::int32_t fiscalAddressID(engine::DataLayer& db, std::int32_t businessEntityID);
// The installation's country (engParameter "CountryID"; 0 when not set).
std::int32_t installationCountryID(engine::DataLayer& db);
// A new main delivery address of the party with every detail of the fiscal address, under the
// next new key, whose number becomes its AddressID; it gets a detail row of its own when saved.
std::shared_ptr<clsAddress> copyFiscalAddress(clsAddresses& addresses, std::int32_t fiscalID,
                                              std::int32_t businessEntityID);
// A new delivery address named by the user, main when it is the only one of the list.
std::shared_ptr<clsAddress> addNamedAddress(clsAddresses& addresses, const std::string& name,
                                            std::int32_t businessEntityID, std::int16_t countryID);
// Into a list that holds nothing: a copy of the details typed, as a delivery address
// "Dirección de Entrega" that is not main. Nothing when the list holds a record.
void keepTypedAddress(clsAddresses& addresses, const clsAddress& typed, std::int32_t businessEntityID);

}  // namespace logistics
