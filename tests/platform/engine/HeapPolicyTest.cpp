// The data layer's heap policy: once set, a block of a few megabytes comes from the heap rather
// than from a mapping of its own, so that freeing it keeps the memory for the next list load.
#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/engine/HeapPolicy.h"

namespace {

#if defined(__GLIBC__)
TEST(HeapPolicyTest, LargeBlocksComeFromTheHeapOnceSet) {
    engine::holdFreedHeapMemory();
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    void* block = std::malloc(std::size_t{8} << 20);
    ASSERT_NE(block, nullptr);
    const std::size_t mappedDuring = mallinfo2().hblkhd;
    std::free(block);
    EXPECT_EQ(mappedDuring, mappedBefore) << "an 8 MB block was given a mapping of its own";
}
#endif

}  // namespace
