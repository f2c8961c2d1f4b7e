// A library loaded at the first call of one of its functions: the call reaches the library's own
// function with its arguments (a variable argument list included), from any thread, and a
// missing library or function is told as an error naming it instead of ending the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/LazyLibrary.h"
#include "runtime/Error.h"

namespace {

constinit engine::LazyLibrary libc{"libc.so.6"};
// The C library's own declarations carry attributes a template argument drops: the types are
// written out instead.
constinit engine::LazyFunction<std::size_t(const char*) noexcept> lazyStrlen{libc, "strlen"};
constinit engine::LazyFunction<int(char*, std::size_t, const char*, ...) noexcept> lazySnprintf{libc, "snprintf"};

TEST(LazyLibraryTest, CallsReachTheLibrarysFunction) {
    EXPECT_EQ(lazyStrlen("factura"), 7u);
    // A double travels in other registers than the whole numbers and texts beside it.
    char text[64];
    const int n = lazySnprintf(text, sizeof text, "%d|%.2f|%s|%ld", 7, 2.5, "abc", 1234567890123L);
    EXPECT_STREQ(text, "7|2.50|abc|1234567890123");
    EXPECT_EQ(n, static_cast<int>(std::strlen(text)));
}

TEST(LazyLibraryTest, ThreadsCallingFirstTogetherAllGetTheFunction) {
    constinit static engine::LazyLibrary libm{"libm.so.6"};
    constinit static engine::LazyFunction<double(double)> lazyFloor{libm, "floor"};
    std::vector<std::thread> threads;
    std::vector<double> results(8, 0.0);
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] { results[i] = lazyFloor(static_cast<double>(i) + 0.75); });
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], static_cast<double>(i)) << i;
}

struct Missing {
    const char* name;
    const char* soname;
    const char* function;
    const char* said;
};

[[maybe_unused]] void PrintTo(const Missing& m, std::ostream* os) { *os << m.name; }

class LazyLibraryMissing : public ::testing::TestWithParam<Missing> {};

TEST_P(LazyLibraryMissing, IsToldAndTheNextCallTellsAgain) {
    const Missing& m = GetParam();
    engine::LazyLibrary library{m.soname};
    engine::LazyFunction<int(int)> function{library, m.function};
    for (int attempt = 1; attempt <= 2; ++attempt) {
        try {
            function(1);
            ADD_FAILURE() << "attempt " << attempt << " called a function that is not there";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), rt::err::CannotCreateObject);
            EXPECT_NE(e.description().find(m.said), std::string::npos) << e.description();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LazyLibraryMissing,
                         ::testing::Values(Missing{"library", "libdocuments-absent.so.1", "anything",
                                                   "No se pudo cargar la biblioteca libdocuments-absent.so.1"},
                                           Missing{
                                               "function", "libc.so.6", "documents_absent_function",
                                               "No se pudo cargar la función documents_absent_function de libc.so.6"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
