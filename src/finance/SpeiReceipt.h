// A SPEI transfer receipt (CEP): an XML file whose root SPEI_Tercero carries the seal, the
// certificate number and the CDA chain as the attributes sello, numeroCertificado and cadenaCDA.
#pragma once

#include <optional>
#include <string>

namespace finance {

struct SpeiReceipt {
    // Each attribute found (names compared exactly); a missing one stays empty.
    std::optional<std::string> sello, numeroCertificado, cadenaCDA;
    // "" when read; otherwise the message to show (title "Error"), and no field is set.
    std::string message;

    static SpeiReceipt read(const std::string& path);
};

}  // namespace finance
