#include "StampingClient.h"

#include <exception>
#include <map>
#include <sstream>

#include "runtime/Error.h"

namespace fiscora {

namespace {

StampAnswer errorAnswer(std::string message) {
    StampAnswer a;
    a.kind = StampAnswer::Kind::Error;
    a.message = std::move(message);
    return a;
}

std::string field(const std::string& key, const std::string& value) {
    return key + "=" + engine::urlEncode(value);
}

}  // namespace

StampingClient::StampingClient(std::string address, engine::WebLimits limits)
    : address_(std::move(address)), limits_(limits) {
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
    if (result == "stamped" && !values["uuid"].empty()) {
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
        return errorAnswer("Respuesta no válida del proveedor de timbrado.");
    }
    return a;
}

StampAnswer StampingClient::send(const StampRequest& r) const {
    if (address_.empty()) return errorAnswer("No está configurada la dirección del proveedor de timbrado (CFDI_PAC_URL).");
    const std::string body = field("action", r.action) + "&" + field("DocumentID", std::to_string(r.DocumentID)) + "&" +
                             field("DocumentType", std::to_string(r.DocumentType)) + "&" +
                             field("FolioPrefix", r.FolioPrefix) + "&" + field("Folio", r.Folio) + "&" +
                             field("UUID", r.UUID) + "&" + field("Confirmacion", r.Confirmacion) + "&" + field("TestMode", r.TestMode ? "1" : "0");
    try {
        return parse(engine::webRequest(address_, limits_, true, body));
    } catch (const std::exception& e) {
        return errorAnswer(rt::describe(e));
    }
}

}  // namespace fiscora
