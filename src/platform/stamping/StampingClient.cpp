/*
 * Carries a request to the stamping provider as a form POST and turns the text that comes back
 * into a StampAnswer. send builds the body and passes the reply to parse, which picks the kind
 * from the result value and has takeStamp check the folio fiscal and decode the CFDi. A failed
 * transfer comes back as an Error answer instead of an exception. Its uncertain flag tells the
 * caller whether the provider may have acted, and so whether the voucher sent must be kept and
 * asked about again.
 */
#include "platform/stamping/StampingClient.h"
#include "platform/stamping/CsdSigner.h"
#include "platform/stamping/ProviderExchange.h"
#include "platform/stamping/StampingSetup.h"

#include <cctype>
#include <exception>
#include <iterator>
#include <map>
#include <string_view>
#include <utility>

#include "runtime/Error.h"

namespace fiscora {

namespace {

StampAnswer errorAnswer(std::string message, bool uncertain = true) {
    StampAnswer a;
    a.kind = StampAnswer::Kind::Error;
    a.message = std::move(message);
    a.uncertain = uncertain;
    return a;
}

StampAnswer invalidAnswer(const std::string& text) {
    return errorAnswer("Respuesta no válida del proveedor de timbrado: " + quotedAnswer(text));
}

// A failed transfer whose request never reached a provider: the address refused, or nobody there.
bool neverSent(const std::string& why) {
    // These texts must match the transfer's error messages word for word. One that matches none
    // counts as possibly sent, so the voucher is kept rather than dropped.
    return why.rfind("Solo se permiten direcciones", 0) == 0 || why.rfind("La dirección no es válida", 0) == 0 ||
           why.find(": no se pudo conectar con el servidor.") != std::string::npos ||
           why.find(": no se encontró el servidor.") != std::string::npos;
}

// The stamp an answer carries, when it carries one: a folio fiscal of the SAT's form and the CFDi.
// "" when it is taken (or carries none and `required` is false), else the reason.
std::string takeStamp(std::map<std::string, std::string>& values, const std::string& text, bool required,
                      StampAnswer& a) {
    // Indexing the map creates a missing key as empty, so an absent field and a blank one read the
    // same.
    if (!required && values["uuid"].empty() && values["xml"].empty()) return {};
    // Only a folio fiscal of the SAT's form is a stamp; anything else leaves the document
    // unstamped, so a real stamp can still be asked for.
    if (!StampingClient::isFolioFiscal(values["uuid"]))
        return "El proveedor de timbrado no devolvió un folio fiscal (UUID) válido; respuesta: " + quotedAnswer(text);
    a.uuid = values["uuid"];
    if (!values["xml"].empty()) {
        a.xml = fromBase64(values["xml"]);
        // Text was given but decoded to nothing. A stamp with no xml at all passes here with a.xml
        // empty, and the caller must handle that.
        if (a.xml.empty())
            return "El proveedor de timbrado devolvió un CFDi que no se puede leer; respuesta: " + quotedAnswer(text);
    }
    return {};
}

}  // namespace

StampingClient::StampingClient(std::string address, engine::WebLimits limits)
    : address_(std::move(address)), limits_(std::move(limits)) {
    limits_.loopbackHttp = true;  // a provider on this machine may speak plain http
}

StampAnswer StampingClient::parse(const std::string& text) {
    std::map<std::string, std::string> values = answerValues(text);
    const std::string result = values["result"];
    StampAnswer a;
    a.message = validUtf8(values["message"]);
    // A refusal starting with CFDI33307 becomes Previous, so the caller asks for the existing
    // stamp instead of recording a refusal.
    const bool previous = result == "previous" || (result == "refused" && a.message.rfind("CFDI33307", 0) == 0);
    if (result == "stamped" || previous) {
        const std::string wrong = takeStamp(values, text, !previous, a);
        if (!wrong.empty()) return errorAnswer(wrong);
        a.kind = previous ? StampAnswer::Kind::Previous : StampAnswer::Kind::Stamped;
    } else if (result == "notstamped") {
        a.kind = StampAnswer::Kind::NotStamped;
    } else if (result == "confirm" && !values["address"].empty()) {
        a.kind = StampAnswer::Kind::Confirm;
        a.address = validUtf8(values["address"]);
    } else if (result == "cancelled") {
        a.kind = StampAnswer::Kind::Cancelled;
    } else if (result == "refused") {
        a.kind = StampAnswer::Kind::Refused;
    } else if (result == "error" && !a.message.empty()) {
        // The provider stated this error itself, so uncertain stays false; without a message it
        // falls through to the invalid answer, which is uncertain.
        a.kind = StampAnswer::Kind::Error;
    } else {
        return invalidAnswer(text);
    }
    return a;
}

// Walks the groups with one index: 32 digits and 4 hyphens, so only a text of exactly 36
// characters can pass.
bool StampingClient::isFolioFiscal(std::string_view text) {
    static constexpr std::size_t kGroups[] = {8, 4, 4, 4, 12};
    std::size_t at = 0;
    for (std::size_t g = 0; g < std::size(kGroups); ++g) {
        if (g > 0) {
            if (at >= text.size() || text[at] != '-') return false;
            ++at;
        }
        // The cast matters because isxdigit is undefined for negative char values, which accented
        // bytes can be.
        for (std::size_t k = 0; k < kGroups[g]; ++k, ++at)
            if (at >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at]))) return false;
    }
    return at == text.size();
}

StampAnswer StampingClient::send(const StampRequest& r) const {
    if (address_.empty()) return errorAnswer(kMissingProviderAddress, false);
    std::string body = formField("action", r.action) + "&" + formField("DocumentID", std::to_string(r.DocumentID)) +
                       "&" + formField("DocumentType", std::to_string(r.DocumentType)) + "&" +
                       formField("FolioPrefix", r.FolioPrefix) + "&" + formField("Folio", r.Folio) + "&" +
                       formField("UUID", r.UUID) + "&" + formField("Confirmacion", r.Confirmacion) + "&" +
                       formField("TestMode", r.TestMode ? "1" : "0");
    // These three fields are left out when empty, while those above are sent even when blank.
    if (!r.XML.empty()) body += "&" + formField("xml", r.XML);
    if (!r.Motivo.empty()) body += "&" + formField("Motivo", r.Motivo);
    if (!r.FolioSustitucion.empty()) body += "&" + formField("FolioSustitucion", r.FolioSustitucion);
    try {
        // parse runs inside the try too, so an exception while reading the reply also ends as an
        // error answer.
        return parse(engine::webRequest(address_, limits_, true, body));
    } catch (const std::exception& e) {
        const std::string why = rt::describe(e);
        return errorAnswer(why, !neverSent(why));
    }
}

}  // namespace fiscora
