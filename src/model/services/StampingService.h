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
    // Asks the SAT to cancel the listed cancelled documents without showing anything: True when
    // every one was cancelled there; else `problem` tells why when nothing could be asked (the
    // library not set up), and each document's reason stays in its CFDi row.
    virtual bool CancelAtSAT(std::int16_t DocumentTypeID, const std::string& ids, std::string& problem) {
        (void)problem;
        return TimbrarCFDI(DocumentTypeID, ids, true);
    }
};

}  // namespace cfdi
