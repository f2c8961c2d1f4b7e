// Stand-in of the stamping library's addenda class "Fiscora.clsAddenda". The caller sets the
// customer's tax id, the customer, the document and the kind (TipoModeloID: 1 addenda,
// 2 complement, 4 concept complement), then calls GetAddenda, which gives the XML text kept for
// that customer and kind in engAddendaXML, or "" when there is none. It reads through the engine
// last handed to a "Fiscora.clsMain" (the caller keeps that object alive meanwhile).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"

namespace engine {
class DataLayer;
}

namespace fiscora {

// The XML text kept for the customer and kind in engAddendaXML ("" when there is none).
std::string addendaXml(engine::DataLayer& db, std::int32_t BusinessEntityID, std::int16_t TipoModeloID);

class clsAddenda : public rt::Object {
public:
    std::string OfficialNumber;
    std::int32_t BusinessEntityID = 0;
    std::int32_t DocumentID = 0;
    std::int16_t TipoModeloID = 0;

    // The XML of the kind; `message` is left as it came. Raises 91 when no engine was handed to
    // the main class.
    std::string GetAddenda(std::string& message);

    std::string className() const override { return "clsAddenda"; }
    const rt::MemberTable& memberTable() const override;
};

// Registers "Fiscora.clsAddenda" with the class registry of this process (safe to call again).
void registerAddendaLibrary();

}  // namespace fiscora
