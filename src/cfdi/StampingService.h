// The stamping of CFDi, as the other areas call it.
#pragma once

#include <cstdint>
#include <string>

namespace cfdi {

class StampingService {
public:
    virtual ~StampingService() = default;
    // Stamps the listed documents; True on success, False when refused or failed.
    virtual bool TimbrarCFDI(std::int16_t DocumentTypeID, const std::string& ids, bool force) = 0;
};

}  // namespace cfdi
