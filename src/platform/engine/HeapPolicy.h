// How the process's heap treats memory freed by large results. A list load reads tens of
// thousands of rows into records and frees them when the list is dropped; with the C library's
// defaults that memory goes back to the system at once (and large row buffers are mapped apart),
// so the next load of the same list faults every page in again, which costs more than reading
// the rows. The data layer sets the policy once, when it opens its first database.
#pragma once

namespace engine {

// Keeps freed heap memory for reuse (up to a bound) and serves large blocks from the heap too.
// Safe to call more than once; only the first call acts.
void holdFreedHeapMemory() noexcept;

}  // namespace engine
