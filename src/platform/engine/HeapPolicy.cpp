#include "platform/engine/HeapPolicy.h"

// Any header of the C library defines __GLIBC__; without one the policy below would compile to
// nothing wherever no precompiled header brought it in.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

namespace {
// Blocks up to this size come from the heap instead of a mapping of their own.
constexpr int kMappedFromBytes = 32 * 1024 * 1024;
// Free memory at the heap's end is given back to the system only beyond this.
constexpr int kTrimAboveBytes = 64 * 1024 * 1024;
}  // namespace

void holdFreedHeapMemory() noexcept {
#if defined(__GLIBC__)
    static const bool applied = [] {
        mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
        mallopt(M_TRIM_THRESHOLD, kTrimAboveBytes);
        return true;
    }();
    (void)applied;
#endif
}

}  // namespace engine
