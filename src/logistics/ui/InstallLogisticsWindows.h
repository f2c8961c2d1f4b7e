// The logistics windows' part of the library's load: the depot validation of deliveries.
#pragma once

namespace logistics {

void installLogisticsWindows();

}  // namespace logistics
