// The areas this program drives, installed once before its tests.
#include "support/InstalledAreas.h"

#include "editor/ui/InstallEditorWindows.h"
#include "host/InstallHost.h"
#include "host/ui/InstallHostWindows.h"

namespace {

[[maybe_unused]] const ::testing::Environment* const installedAreas = testsupport::installAreasBeforeTests([] {
    document::installHost();
    document::installHostWindows();
    editor::installEditorWindows();
});

}  // namespace
