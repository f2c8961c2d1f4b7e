// The library's shared HTML report object, as the records of the other areas print through it.
#pragma once

#include "runtime/Variant.h"

namespace document {

class HTMLReportService {
public:
    virtual ~HTMLReportService() = default;
    // The one report object of the library, handed the engine. Raises when the report component
    // is not installed.
    virtual rt::ObjectRef SharedHTMLReport() = 0;
};

}  // namespace document
