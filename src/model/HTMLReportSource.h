// Where the records of this folder get the library's shared HTML report object from: the host's
// HTMLReportService. Without it, asking fails as creating a missing component does (429).
#pragma once

#include "runtime/Variant.h"

namespace model {

rt::ObjectRef sharedHTMLReport();

}  // namespace model
