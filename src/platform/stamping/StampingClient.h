// The one interface to a stamping provider (PAC): stamp a document, cancel a stamped one, or ask
// for the stamp of a voucher sent before ("status", the sealed voucher in `xml`). A request is a
// form POST to the provider's address; the answer is text, one "key=value" a line:
//
//   result=stamped      uuid=<folio fiscal: 8-4-4-4-12 hexadecimal digits>   xml=<the stamped CFDi, base64>
//   result=previous     message=<why>   [uuid=...   xml=...]   the voucher was stamped before, its stamp
//                       when given; a refusal whose message starts with "CFDI33307" (the SAT's
//                       "CFDI previamente timbrado") reads the same
//   result=notstamped   the provider holds no stamp of the voucher asked about
//   result=confirm      message=<why>   address=<page where the confirmation key is shown>
//   result=cancelled
//   result=refused      message=<why>
//   result=error        message=<why>
//
// Any other answer (a stamp without a folio fiscal of that form among them) reads as an error that
// quotes it, cut; any failed transfer reads as an error with its reason. Either of those leaves it
// unknown whether the provider acted on the request (`uncertain`), except a request never sent (no
// address, an address refused, no server there).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/WebContent.h"

namespace fiscora {

struct StampRequest {
    std::string action;  // "stamp", "status" or "cancel"
    std::int32_t DocumentID = 0;
    std::int32_t DocumentType = 0;  // the CFDi kind
    std::string FolioPrefix;
    std::string Folio;
    std::string UUID;          // cancel: the stamp to cancel
    std::string Confirmacion;  // stamp: the confirmation key typed by the user
    bool TestMode = false;
    std::string XML;               // stamp and status: the sealed voucher
    std::string Motivo;            // cancel: the SAT's reason, "01" to "04"
    std::string FolioSustitucion;  // cancel with reason 01: the UUID of the CFDi that replaces it
};

struct StampAnswer {
    enum class Kind { Stamped, Previous, NotStamped, Confirm, Cancelled, Refused, Error } kind = Kind::Error;
    std::string uuid;
    std::string xml;  // stamped or previous: the CFDi as the provider stamped it ("" when it sent none)
    // No answer that could be read: the provider may have done what was asked.
    bool uncertain = false;
    std::string message;
    std::string address;
};

class StampingClient {
public:
    // `address` is the provider's address (https; plain http only to this machine).
    StampingClient(std::string address, engine::WebLimits limits);
    StampAnswer send(const StampRequest& request) const;

    // Reads a provider's answer text.
    static StampAnswer parse(const std::string& text);
    // True for a folio fiscal as the SAT writes it: 8-4-4-4-12 hexadecimal digits, nothing else.
    static bool isFolioFiscal(std::string_view text);

private:
    std::string address_;
    engine::WebLimits limits_;
};

}  // namespace fiscora
