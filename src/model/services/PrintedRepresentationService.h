// The printed representation of a CFDi, as the host and the editor call it.
#pragma once

#include <cstdint>
#include <string>

namespace cfdi {

class PrintedRepresentationService {
public:
    virtual ~PrintedRepresentationService() = default;
    // Prints the register row DocSATID (0: the first of the selection) or the file given;
    // DocSATID receives the register id the print ended with.
    virtual void RepresentacionGraficaXML(std::int32_t& DocSATID, const std::string& XMLFileWithPath) = 0;
};

}  // namespace cfdi
