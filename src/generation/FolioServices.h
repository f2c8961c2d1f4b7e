// The folio service as the generators call it: the series of a module (and depot) and the next
// folio of a series. Tests hand in their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace generation {

struct FolioServices {
    // The series of a module (and depot, when above 0); "" when it has none.
    std::function<std::string(std::int32_t ModuleID, std::int32_t DepotID)> folioPrefix;
    // The next folio of the series for the document (depot 0: none).
    std::function<std::string(std::int32_t ModuleID, const std::string& FolioPrefix, std::int32_t DocumentID,
                              std::int32_t DepotID)>
        nextFolio;
};

// The library's folio service (the module-wide "QTV.clsMain").
FolioServices libraryFolioServices();

}  // namespace generation
