// The areas this program drives, installed once before its tests.
#include "support/InstalledAreas.h"

#include "generation/InstallGeneration.h"
#include "generation/ui/InstallGenerationWindows.h"
#include "host/InstallHost.h"

namespace {

[[maybe_unused]] const ::testing::Environment* const installedAreas = testsupport::installAreasBeforeTests([] {
    document::installHost();
    generation::installGeneration();
    generation::installGenerationWindows();
});

}  // namespace
