// The areas this program drives, installed once before its tests: the SAT register's commands
// and the expense windows they open.
#include "support/InstalledAreas.h"

#include "accounting/ui/InstallAccountingWindows.h"
#include "cfdi/InstallCfdi.h"
#include "finance/InstallFinance.h"
#include "host/InstallHost.h"
#include "registration/InstallRegistration.h"

namespace {

[[maybe_unused]] const ::testing::Environment* const installedAreas = testsupport::installAreasBeforeTests([] {
    document::installHost();
    finance::installFinance();
    cfdi::installCfdi();
    registration::installRegistration();
    accounting::installAccountingWindows();
});

}  // namespace
