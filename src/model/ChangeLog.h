// The records of one list marked changed since the list last saved them, so that a save reaches
// them without visiting every record. A record the list watches notes itself here when it is
// first marked (Record::markChanged, setValue, assign); the list notes the records it adds.
// The list empties the log when a save has written what it held, and whenever a record leaves
// the list, so that every pointer kept is a record the list holds.
#pragma once

#include <vector>

namespace model {

class Record;

class ChangeLog {
public:
    ChangeLog() = default;
    ChangeLog(const ChangeLog&) = delete;
    ChangeLog& operator=(const ChangeLog&) = delete;

    // Keeps the record (a record may be noted more than once). A note that cannot be kept (no
    // memory) leaves the log incomplete: the list then visits every record at its next save.
    void note(Record& record) noexcept;
    bool complete() const noexcept { return complete_; }
    const std::vector<Record*>& records() const noexcept { return records_; }
    void clear() noexcept {
        records_.clear();
        complete_ = true;
    }

private:
    std::vector<Record*> records_;
    bool complete_ = true;
};

}  // namespace model
