// Where the records of this folder get the library's shared HTML report object from. The host
// installs its GetHTMLReport (one object per library, handed the engine); without it, asking
// fails as creating a missing component does (429).
#pragma once

#include <functional>

#include "runtime/Object.h"

namespace model {

using HTMLReportSource = std::function<rt::ObjectRef()>;

void setHTMLReportSource(HTMLReportSource source);
rt::ObjectRef sharedHTMLReport();

}  // namespace model
