// The areas this program drives, installed once before its tests: the CFDi readers and the SAT
// register the opening balances from XML build on.
#include "support/InstalledAreas.h"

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
});

}  // namespace
