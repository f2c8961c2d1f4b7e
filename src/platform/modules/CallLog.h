// The calls a recording stand-in received, oldest first. One log serves every instance of a
// stand-in in the process, so a test can read what the module asked of it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace modules {

class CallLog {
public:
    void record(std::string line);
    std::vector<std::string> calls() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

}  // namespace modules
