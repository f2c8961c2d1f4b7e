// One CFDi as the SAT portal's PDF listing describes it: the values of its labelled lines, stored
// in the register as the listing gives them (dates in their stored form).
#pragma once

#include <string>

#include "runtime/Variant.h"

namespace registration {

struct SatListingEntry {
    std::string UUID;
    std::string RFCEmisor;
    std::string RazonSocialEmisor;
    std::string RFCReceptor;
    rt::Variant FechaEmision;   // "YYYY-MM-DD HH:MM:SS", Null when the listing gives none
    rt::Variant FechaTimbrado;  // the same
    double Total = 0;
    std::string RFCPAC;
    std::string StatusSAT;
    std::string TipoComprobante;
};

}  // namespace registration
