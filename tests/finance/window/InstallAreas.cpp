// The areas this program drives, installed once before its tests.
#include "support/InstalledAreas.h"

#include "cfdi/InstallCfdi.h"
#include "cfdi/ui/InstallCfdiWindows.h"
#include "editor/ui/InstallEditorWindows.h"
#include "finance/InstallFinance.h"
#include "finance/ui/InstallFinanceWindows.h"
#include "host/InstallHost.h"
#include "host/ui/InstallHostWindows.h"

namespace {

// Static initialisation runs this before main(), handing the installers over to run ahead of the
// tests. Nothing reads the constant, hence maybe_unused. The host comes first, then finance and
// cfdi, each before its own windows.
[[maybe_unused]] const ::testing::Environment* const installedAreas = testsupport::installAreasBeforeTests([] {
    document::installHost();
    document::installHostWindows();
    finance::installFinance();
    finance::installFinanceWindows();
    cfdi::installCfdi();
    cfdi::installCfdiWindows();
    editor::installEditorWindows();
});

}  // namespace
