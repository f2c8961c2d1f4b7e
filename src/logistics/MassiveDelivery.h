// The list tool that delivers the selected orders in one run, each through delivery generation
// without its questions, each order in its own module.
#pragma once

#include <string>

#include "runtime/Variant.h"

namespace logistics {

// Delivers every order of AllIDs (a comma-separated selection, parsed first: an entry that is
// not an id is refused by name and nothing runs). Each delivered order gets the delivery status
// its deliveries give and the host's list is asked to refresh. Failures are shown under
// "MassiveDelivery"; orders delivered before one stay delivered. AllIDs is not changed.
void MassiveDelivery(const rt::ObjectRef& form, const std::string& AllIDs);

}  // namespace logistics
