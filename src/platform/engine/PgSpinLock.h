// A lock held for a few instructions at a time (a wait armed or disarmed, the answer watchdog's
// look at its waits): taken by spinning, then by yielding the processor to its holder, never by a
// call into the system while free.
#pragma once

#include <atomic>
#include <thread>

namespace engine {

class PgSpinLock {
public:
    void lock() noexcept {
        while (held_.exchange(true, std::memory_order_acquire))
            while (held_.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    bool try_lock() noexcept { return !held_.exchange(true, std::memory_order_acquire); }
    void unlock() noexcept { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

}  // namespace engine
