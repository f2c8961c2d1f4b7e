// The receipt data dialog ("Comprobante") as code without Qt asks it: the type of a receipt
// that is not a CFDi, its folio, series and the issuer's tax id. The registration area's windows
// install it; tests install their own.
#pragma once

#include <cstdint>
#include <string>

namespace registration {

// In: the document's values. Out: Cancelled, or what the user confirmed.
struct ComprobanteData {
    bool Cancelled = true;
    std::int16_t TipoComprobanteID = 0;
    std::string Folio;
    std::string Serie;
    std::string ComprobanteTaxID;
};

class ComprobanteDialogService {
public:
    virtual ~ComprobanteDialogService() = default;
    // Shown modally, loaded afresh with `current`.
    virtual ComprobanteData AskComprobante(const ComprobanteData& current) = 0;
};

// Shows the installed dialog; raises 429 when none is installed.
ComprobanteData askComprobante(const ComprobanteData& current);

}  // namespace registration
