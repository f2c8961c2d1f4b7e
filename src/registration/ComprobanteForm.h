// The rules of the receipt data dialog, without Qt: the receipt types it offers, which boxes a
// type shows, the folio's caption, and what OK refuses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace registration {

struct ComprobanteType {
    std::int16_t ID = 0;
    std::string Value;
};

// What the dialog shows for the chosen type (0: none chosen).
struct ComprobanteLayout {
    bool folio = false;  // lblFolio, txtFolio
    bool serie = false;  // lblSerie, txtSerie
    bool taxId = false;  // lblRFC, txtRFC, lblRFC2
    // The folio's caption: "Folio" for type 2, "No. Factura" for type 3, else as it was.
    std::string folioCaption;
};

class ComprobanteForm {
public:
    // The receipt types above 1 (1 is a CFDi), in list order.
    static std::vector<ComprobanteType> types();
    static ComprobanteLayout layoutFor(std::int16_t type, const std::string& currentFolioCaption);
    // Why OK stays open, with the message's title; empty text when it may close. chosen: an entry
    // is selected.
    static std::string refusal(bool chosen, bool folioShown, const std::string& folio, const std::string& folioCaption,
                               std::string& title);
    // The folio, series and tax id returned: each box's text when shown, else empty; as typed.
    static void takeFields(const ComprobanteLayout& layout, std::string& Folio, std::string& Serie,
                           std::string& ComprobanteTaxID);
};

}  // namespace registration
