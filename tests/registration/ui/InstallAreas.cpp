// The areas this program drives, installed once before its tests as the library's load installs
// them in libDocument.so.
#include <gtest/gtest.h>

#include "cfdi/InstallCfdi.h"
#include "finance/InstallFinance.h"
#include "host/InstallHost.h"
#include "registration/InstallRegistration.h"
#include "registration/ui/InstallRegistrationWindows.h"

namespace {

class InstalledAreas : public ::testing::Environment {
public:
    void SetUp() override {
        document::installHost();
        finance::installFinance();
        cfdi::installCfdi();
        registration::installRegistration();
        registration::installRegistrationWindows();
    }
};

[[maybe_unused]] ::testing::Environment* const installedAreas = ::testing::AddGlobalTestEnvironment(new InstalledAreas);

}  // namespace
