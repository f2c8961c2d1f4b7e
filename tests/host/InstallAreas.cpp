// The areas this program drives, installed once before its tests.
#include "support/InstalledAreas.h"

#include "host/InstallHost.h"

namespace {

[[maybe_unused]] const ::testing::Environment* const installedAreas =
    testsupport::installAreasBeforeTests([] { document::installHost(); });

}  // namespace
