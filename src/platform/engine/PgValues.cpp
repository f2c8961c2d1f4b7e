/*
 * Reads single values out of a libpq result it points to but does not own, each by its column's
 * entry in `reads_`.
 */
#include "platform/engine/PgValues.h"

#include "platform/engine/PgValueReading.h"

namespace engine {

rt::Variant PgValues::value(std::size_t row, std::size_t column) const {
    return pgValue(static_cast<const PGresult*>(result_), static_cast<int>(row), static_cast<int>(column),
                   static_cast<PgRead>(reads_[column]));
}

PgValues::Found PgValues::text(std::size_t row, std::size_t column, std::string_view& out) const {
    return pgText(static_cast<const PGresult*>(result_), static_cast<int>(row), static_cast<int>(column),
                  static_cast<PgRead>(reads_[column]), out);
}

// Only the readings are copied: the result itself must still live, and `room` must outlive the
// returned values unchanged.
PgValues PgValues::keptIn(std::vector<unsigned char>& room) const {
    const auto n = static_cast<std::size_t>(PQnfields(static_cast<const PGresult*>(result_)));
    room.assign(reads_, reads_ + n);
    PgValues out = *this;
    out.reads_ = room.data();
    return out;
}

}  // namespace engine
