#include "platform/stamping/StampingClient.h"
#include "platform/stamping/StampingSetup.h"

#include <cctype>
#include <exception>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>

#include "runtime/Error.h"

namespace fiscora {

namespace {

StampAnswer errorAnswer(std::string message) {
    StampAnswer a;
    a.kind = StampAnswer::Kind::Error;
    a.message = std::move(message);
    return a;
}

std::string field(const std::string& key, const std::string& value) { return key + "=" + engine::urlEncode(value); }

// The provider's answer as it can be shown: control characters written out, at most 200 bytes.
std::string quoted(std::string_view text) {
    constexpr std::size_t kShown = 200;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::string out = "\"";
    std::size_t i = 0;
    for (; i < text.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f)
            out += "?";
        else
            out += static_cast<char>(c);
    }
    // A cut never leaves half a UTF-8 character.
    if (i < text.size()) {
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
        return out + "…\" (" + std::to_string(text.size()) + " bytes)";
    }
    return out + "\"";
}

StampAnswer invalidAnswer(const std::string& text) {
    return errorAnswer("Respuesta no válida del proveedor de timbrado: " + quoted(text));
}

}  // namespace

StampingClient::StampingClient(std::string address, engine::WebLimits limits)
    : address_(std::move(address)), limits_(std::move(limits)) {
    limits_.loopbackHttp = true;  // a provider on this machine may speak plain http
}

StampAnswer StampingClient::parse(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        values.emplace(line.substr(0, eq), line.substr(eq + 1));
    }
    const std::string result = values["result"];
    StampAnswer a;
    a.message = values["message"];
    if (result == "stamped") {
        // Only a folio fiscal of the SAT's form is a stamp; anything else leaves the document
        // unstamped, so a real stamp can still be asked for.
        if (!isFolioFiscal(values["uuid"]))
            return errorAnswer("El proveedor de timbrado no devolvió un folio fiscal (UUID) válido; respuesta: " +
                               quoted(text));
        a.kind = StampAnswer::Kind::Stamped;
        a.uuid = values["uuid"];
    } else if (result == "confirm" && !values["address"].empty()) {
        a.kind = StampAnswer::Kind::Confirm;
        a.address = values["address"];
    } else if (result == "cancelled") {
        a.kind = StampAnswer::Kind::Cancelled;
    } else if (result == "refused") {
        a.kind = StampAnswer::Kind::Refused;
    } else if (result == "error" && !a.message.empty()) {
        a.kind = StampAnswer::Kind::Error;
    } else {
        return invalidAnswer(text);
    }
    return a;
}

bool StampingClient::isFolioFiscal(std::string_view text) {
    static constexpr std::size_t kGroups[] = {8, 4, 4, 4, 12};
    std::size_t at = 0;
    for (std::size_t g = 0; g < std::size(kGroups); ++g) {
        if (g > 0) {
            if (at >= text.size() || text[at] != '-') return false;
            ++at;
        }
        for (std::size_t k = 0; k < kGroups[g]; ++k, ++at)
            if (at >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at]))) return false;
    }
    return at == text.size();
}

StampAnswer StampingClient::send(const StampRequest& r) const {
    if (address_.empty()) return errorAnswer(kMissingProviderAddress);
    const std::string body = field("action", r.action) + "&" + field("DocumentID", std::to_string(r.DocumentID)) + "&" +
                             field("DocumentType", std::to_string(r.DocumentType)) + "&" +
                             field("FolioPrefix", r.FolioPrefix) + "&" + field("Folio", r.Folio) + "&" +
                             field("UUID", r.UUID) + "&" + field("Confirmacion", r.Confirmacion) + "&" +
                             field("TestMode", r.TestMode ? "1" : "0");
    try {
        return parse(engine::webRequest(address_, limits_, true, body));
    } catch (const std::exception& e) {
        return errorAnswer(rt::describe(e));
    }
}

}  // namespace fiscora
