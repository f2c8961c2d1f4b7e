/*
 * Guards a list of lines with a mutex and hands readers a copy, which later calls cannot change.
 */
#include "platform/modules/CallLog.h"

namespace modules {

void CallLog::record(std::string line) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(line));
}

std::vector<std::string> CallLog::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void CallLog::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

}  // namespace modules
