#include "logistics/ui/InstallLogisticsWindows.h"

#include "logistics/ui/frmProductDelivery.h"

namespace logistics {

void installLogisticsWindows() { installProductDeliveryDialog(); }

}  // namespace logistics
