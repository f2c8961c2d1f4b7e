// The SAT status of one CFDi, as the stamping library asks it: the query expression printed on the
// CFDi ("?re=<issuer>&amp;rr=<receiver>&amp;tt=<total>&amp;id=<UUID>") goes out, and the answer
// says whether the query could be made and, when it was, what the SAT holds.
#pragma once

#include <cstdint>
#include <string>

namespace fiscora {

struct SatStatusAnswer {
    bool answered = false;  // false: the query could not be made (`message` says why)
    // Meaningful when answered: 1 current ("Vigente"), 2 cancelled, -1 a problem `message` describes.
    std::int16_t mode = 0;
    std::string message;
};

class ISatStatusClient {
public:
    virtual ~ISatStatusClient() = default;
    virtual SatStatusAnswer query(const std::string& expression) const = 0;
};

}  // namespace fiscora
