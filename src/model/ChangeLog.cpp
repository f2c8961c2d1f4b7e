/*
 * Appends a record's pointer, turning a failed append into an incomplete log.
 */
#include "model/ChangeLog.h"

namespace model {

void ChangeLog::note(Record& record) noexcept {
    try {
        records_.push_back(&record);
    } catch (...) {
        complete_ = false;
    }
}

}  // namespace model
