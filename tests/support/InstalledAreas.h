// The areas a test program drives, installed once before its first test as the library's load
// installs them in libDocument.so.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace testsupport {

// Runs `install` once before the program's first test. Kept in a namespace-scope constant:
//   const auto* installed = testsupport::installAreasBeforeTests([] { document::installHost(); });
inline ::testing::Environment* installAreasBeforeTests(std::function<void()> install) {
    class Installed : public ::testing::Environment {
    public:
        explicit Installed(std::function<void()> f) : install_(std::move(f)) {}
        void SetUp() override { install_(); }

    private:
        std::function<void()> install_;
    };
    return ::testing::AddGlobalTestEnvironment(new Installed(std::move(install)));
}

}  // namespace testsupport
