// The SAT status query through the stamping provider, which relays it to the SAT: a form POST of
// "action=status" and the expression to the provider's address, answered with text, one
// "key=value" a line:
//
//   result=valid                         the CFDi is current
//   result=cancelled                     the SAT holds it as cancelled
//   result=problem   message=<what>      the SAT could not say (not found, expression refused...)
//   result=error     message=<why>       the provider could not ask the SAT
//
// Any other answer, and any failed transfer, reads as a query that could not be made, with the
// reason (the answer quoted and cut).
#pragma once

#include <string>

#include "platform/engine/WebContent.h"
#include "platform/stamping/ISatStatusClient.h"

namespace fiscora {

class SatStatusClient : public ISatStatusClient {
public:
    // `address` is the provider's address (https; plain http only to this machine).
    SatStatusClient(std::string address, engine::WebLimits limits);
    SatStatusAnswer query(const std::string& expression) const override;

    // Reads the provider's answer text.
    static SatStatusAnswer parse(const std::string& text);

private:
    std::string address_;
    engine::WebLimits limits_;
};

}  // namespace fiscora
