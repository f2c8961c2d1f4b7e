// Entry points of libDocument.so, through which the class registry and the registration
// program reach the module's classes: every class of the library registered in-process under
// a "Document." ProgID (RT_REGISTER_CLASS) is published. Loading the library installs every
// area, once, in the order the layers go: what an area plugs in for the others (list tools,
// services, dialogs, panels) is in place before any of its classes is created.
#include "accounting/AccountingVouchers.h"
#include "accounting/ui/InstallAccountingWindows.h"
#include "cfdi/InstallCfdi.h"
#include "cfdi/ui/InstallCfdiWindows.h"
#include "editor/ui/InstallEditorWindows.h"
#include "finance/InstallFinance.h"
#include "finance/ui/InstallFinanceWindows.h"
#include "generation/InstallGeneration.h"
#include "generation/ui/InstallGenerationWindows.h"
#include "host/InstallHost.h"
#include "host/ui/InstallHostWindows.h"
#include "logistics/InstallDeliveries.h"
#include "logistics/ui/InstallDeliveryFacts.h"
#include "logistics/ui/InstallLogisticsWindows.h"
#include "panels/ui/InstallPanelWindows.h"
#include "registration/InstallRegistration.h"
#include "registration/ui/InstallRegistrationWindows.h"
#include "runtime/ServerEntry.h"

RT_SERVER_ENTRY_POINTS("Document.");

namespace {

void installAreas() {
    document::installHost();
    document::installHostWindows();
    finance::installFinance();
    finance::installFinanceWindows();
    cfdi::installCfdi();
    cfdi::installCfdiWindows();
    generation::installGeneration();
    logistics::installDeliveries();
    logistics::installLogisticsWindows();
    logistics::installDeliveryFacts();
    generation::installGenerationWindows();
    panels::installPanelWindows();
    editor::installEditorWindows();
    registration::installRegistration();
    registration::installRegistrationWindows();
    accounting::installAccountingVouchers();
    accounting::installAccountingWindows();
}

// The library's load.
struct LibraryLoad {
    LibraryLoad() { installAreas(); }
};
const LibraryLoad libraryLoad;

}  // namespace
