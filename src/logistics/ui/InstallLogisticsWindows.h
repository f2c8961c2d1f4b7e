// The logistics windows' part of the library's load: the depot validation of deliveries and
// the delivery tabs of the document window.
#pragma once

namespace logistics {

void installLogisticsWindows();

}  // namespace logistics
