// The document's delivery address: the header button opens the party's delivery addresses in
// their dialog, and the save stores the chosen address's real id. The address list and its
// dialog are installed as the DeliveryAddressTools service (none until then: the button says so).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace editor {

struct DeliveryAddressEntry {
    std::string Key;  // "ID" followed by the number the editor keeps (negative while not saved)
    std::int32_t AddressID = 0;
};

// The party's delivery addresses.
class DeliveryAddressList {
public:
    virtual ~DeliveryAddressList() = default;
    virtual void Load(std::int32_t businessEntityID) = 0;
    virtual void Save() = 0;  // writes new and changed addresses
    virtual void Clear() = 0;
    virtual std::vector<DeliveryAddressEntry> entries() const = 0;
    std::int32_t DeliveredBy = 0, DeliveredFrom = 0, DeliveredTo = 0;
};

struct DeliveryAddressAnswer {
    bool Cancelled = true;
    std::int32_t DeliverToAddressID = 0;
};

// The modal dialog over the list (locked: nothing can be changed).
class DeliveryAddressDialog {
public:
    virtual ~DeliveryAddressDialog() = default;
    virtual DeliveryAddressAnswer show(std::int32_t businessEntityID, DeliveryAddressList& addresses,
                                       std::int32_t deliverToAddressID, bool locked) = 0;
};

// The address list and its dialog, as the addresses' area installs them (a service,
// model/Services.h).
class DeliveryAddressTools {
public:
    virtual ~DeliveryAddressTools() = default;
    // A new, empty list of delivery addresses.
    virtual std::shared_ptr<DeliveryAddressList> NewList() = 0;
    virtual DeliveryAddressDialog& Dialog() = 0;
};

inline constexpr const char* kChoosePartyFirst = "Tiene que escoger una empresa en la lista primero";
inline constexpr const char* kNoAddressTools = "La selección de direcciones de entrega no está disponible.";

// The editor's delivery-address state.
struct DeliveryAddressState {
    std::int32_t BusinessEntityID = 0;
    bool AllowEdit = true;
    std::int32_t DeliverToAddressID = 0;
    std::int32_t KeptDeliveredBy = 0, KeptDeliveredFrom = 0, KeptDeliveredTo = 0;
    std::shared_ptr<DeliveryAddressList> addresses;
};

enum class AddressButtonResult { NoParty, Unavailable, Cancelled, Chosen };

// The click on the header's address button; `inform` shows a message titled "Documento". Without
// tools (null) the button says that the choice is not available.
AddressButtonResult cmdAddressDelivery_Click(DeliveryAddressState& state, DeliveryAddressTools* tools,
                                             const std::function<void(const std::string&)>& inform);

// The real AddressID of the chosen address in the list (0 for none or no match).
std::int32_t GetDeliveryAddressID(std::int32_t deliverToAddressID, const DeliveryAddressList* addresses);

}  // namespace editor
