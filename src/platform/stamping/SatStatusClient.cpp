/*
 * Asks the provider for a CFDi's SAT status and turns whatever comes back into a SatStatusAnswer.
 * query posts the form and hands the text to parse, and failures that derive from std::exception
 * become an unanswered query instead of reaching the caller.
 */
#include "platform/stamping/SatStatusClient.h"

#include <exception>
#include <map>
#include <utility>

#include "platform/stamping/ProviderExchange.h"
#include "runtime/Error.h"

namespace fiscora {

namespace {

SatStatusAnswer notAsked(std::string message) {
    SatStatusAnswer a;
    a.answered = false;
    a.message = std::move(message);
    return a;
}

SatStatusAnswer statusOf(std::int16_t mode, std::string message) {
    SatStatusAnswer a;
    a.answered = true;
    a.mode = mode;
    a.message = std::move(message);
    return a;
}

}  // namespace

SatStatusClient::SatStatusClient(std::string address, engine::WebLimits limits)
    : address_(std::move(address)), limits_(std::move(limits)) {
    // Set here whatever limits the caller passed.
    limits_.loopbackHttp = true;  // a provider on this machine may speak plain http
}

SatStatusAnswer SatStatusClient::parse(const std::string& text) {
    std::map<std::string, std::string> values = answerValues(text);
    // operator[] adds an empty string for an absent key, which then matches no result below.
    // Adding the second key does not invalidate this reference in a std::map.
    const std::string& result = values["result"];
    const std::string& message = values["message"];
    if (result == "valid") return statusOf(1, message);
    if (result == "cancelled") return statusOf(2, message);
    // A problem or an error without its message explains nothing, so it falls through to the
    // quoted answer.
    if (result == "problem" && !message.empty()) return statusOf(-1, message);
    if (result == "error" && !message.empty()) return notAsked(message);
    return notAsked("Respuesta no válida del servicio de estado del SAT: " + quotedAnswer(text));
}

SatStatusAnswer SatStatusClient::query(const std::string& expression) const {
    if (address_.empty())
        return notAsked(
            "No está configurada la dirección del proveedor de timbrado (CFDI_PAC_URL), por la que se consulta el "
            "estado de los comprobantes ante el SAT.");
    try {
        return parse(engine::webRequest(address_, limits_, true,
                                        formField("action", "status") + "&" + formField("expression", expression)));
    } catch (const std::exception& e) {
        return notAsked(rt::describe(e));
    }
}

}  // namespace fiscora
