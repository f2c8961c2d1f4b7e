#include "platform/engine/PgAnswerWatchdog.h"

#include <pthread.h>
#include <sys/socket.h>

#include <mutex>
#include <new>
#include <thread>

namespace engine {

PgAnswerWatchdog& PgAnswerWatchdog::instance() {
    static PgAnswerWatchdog* watchdog = [] {
        auto* w = new PgAnswerWatchdog;  // never destroyed: its thread outlives main
        // A process forked meanwhile (a test's users) gets the lock free and no thread: its own
        // first wait starts one.
        ::pthread_atfork([] { instance().mutex_.lock(); }, [] { instance().mutex_.unlock(); },
                         [] {
                             // The parent's thread is not in the child: its lock and its waits
                             // start anew.
                             PgAnswerWatchdog& self = instance();
                             self.armed_.clear();
                             self.started_ = false;
                             self.sleepsUntil_ = Clock::time_point::max();
                             new (&self.mutex_) PgSpinLock();
                             new (&self.wake_) std::condition_variable_any();
                         });
        return w;
    }();
    return *watchdog;
}

std::uint64_t PgAnswerWatchdog::arm(int socket, Clock::time_point deadline, std::atomic<bool>* fired) {
    std::lock_guard lock(mutex_);
    if (!started_) {
        std::thread([this] { watch(); }).detach();
        started_ = true;
    }
    const std::uint64_t ticket = ++next_;
    armed_.push_back(Armed{ticket, socket, deadline, fired});
    // The thread is woken only when it would sleep past this deadline: every wait's deadline is
    // its start plus the same limit, so after the first one it seldom is.
    if (deadline < sleepsUntil_) wake_.notify_one();
    return ticket;
}

void PgAnswerWatchdog::disarm(std::uint64_t ticket) {
    std::lock_guard lock(mutex_);
    // Mostly the last one armed: looked for from the end, its place taken by the last.
    for (std::size_t i = armed_.size(); i-- > 0;)
        if (armed_[i].ticket == ticket) {
            armed_[i] = armed_.back();
            armed_.pop_back();
            return;
        }
}

void PgAnswerWatchdog::watch() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (armed_.empty()) {
            sleepsUntil_ = Clock::time_point::max();
            wake_.wait(lock);
            continue;
        }
        std::size_t first = 0;
        for (std::size_t i = 1; i < armed_.size(); ++i)
            if (armed_[i].deadline < armed_[first].deadline) first = i;
        if (Clock::now() >= armed_[first].deadline) {
            armed_[first].fired->store(true);
            ::shutdown(armed_[first].socket, SHUT_RDWR);
            armed_[first] = armed_.back();
            armed_.pop_back();
            continue;
        }
        const Clock::time_point until = armed_[first].deadline;
        sleepsUntil_ = until;
        wake_.wait_until(lock, until);
    }
}

}  // namespace engine
