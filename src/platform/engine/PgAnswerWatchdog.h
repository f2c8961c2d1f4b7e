// Stops the waits for a server that does not answer: a statement's wait is armed with its
// deadline, and when the deadline passes before the answer the connection's socket is shut down,
// so that libpq's wait ends at once with the connection lost (a server whose processes are
// stopped, or cut off without a word, never answers, and its host's kernel may keep the link up).
// One thread for every connection of the process, started at the first wait.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <vector>

#include "platform/engine/PgSpinLock.h"

namespace engine {

class PgAnswerWatchdog {
public:
    using Clock = std::chrono::steady_clock;
    static PgAnswerWatchdog& instance();
    // Watches `socket` until `deadline`: past it `fired` is set and the socket shut. Every
    // statement arms and disarms one, so neither allocates once the list has room.
    std::uint64_t arm(int socket, Clock::time_point deadline, std::atomic<bool>* fired);
    void disarm(std::uint64_t ticket);

private:
    struct Armed {
        std::uint64_t ticket;
        int socket;
        Clock::time_point deadline;
        std::atomic<bool>* fired;
    };
    void watch();
    PgSpinLock mutex_;
    std::condition_variable_any wake_;  // signalled only when a new wait ends before the thread's next waking
    std::vector<Armed> armed_;          // in no order: a vector, so that arming allocates nothing once it has room
    std::uint64_t next_ = 0;
    bool started_ = false;
    // When the thread wakes by itself next (max while nothing is armed, or before it first sleeps).
    Clock::time_point sleepsUntil_ = Clock::time_point::max();
};

}  // namespace engine
