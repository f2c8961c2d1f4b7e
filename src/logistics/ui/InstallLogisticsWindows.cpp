/*
 * Registers the logistics windows with their hosts: two dialogs through their own install
 * functions, and three delivery tabs as named factories. A tab is built when its factory is
 * called, under the parent handed to it, not at registration.
 */
#include "logistics/ui/InstallLogisticsWindows.h"

#include "host/ui/frmMainWindow.h"
#include "logistics/ui/frmDeliveryChooseOrder.h"
#include "logistics/ui/frmProductDelivery.h"
#include "logistics/ui/ucDeliveryAgenda.h"
#include "logistics/ui/ucDeliveryHistory.h"
#include "logistics/ui/ucDeliverySummary.h"

namespace logistics {

void installLogisticsWindows() {
    installProductDeliveryDialog();
    installDeliveryChooseOrder();
    document::registerWindowPanel("ucDeliveryAgenda", [](QWidget* parent) { return new ucDeliveryAgenda(parent); });
    document::registerWindowPanel("ucDeliveryHistory", [](QWidget* parent) { return new ucDeliveryHistory(parent); });
    document::registerWindowPanel("ucDeliverySummary", [](QWidget* parent) { return new ucDeliverySummary(parent); });
}

}  // namespace logistics
