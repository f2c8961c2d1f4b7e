// Registers the logistics area's panels with the document window (done when the library loads).
#pragma once

namespace logistics {

void installLogisticsWindows();

}  // namespace logistics
