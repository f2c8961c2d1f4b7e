/*
 * Reads single cells of a PostgreSQL result row as typed values, without building a Variant here.
 * Each reader passes the index through checked(), then hands the result, row, column and the
 * column's PgRead to the matching pg function, whose Found is the answer.
 */
#include "platform/engine/PgResultRow.h"

#include <string>

#include "platform/engine/DataLayer.h"
#include "platform/engine/PgValueReading.h"
#include "runtime/Error.h"

namespace engine {

void PgResultRow::outOfRange(int index) {
    rt::raise(ItemNotFound, "No existe el campo número " + std::to_string(index), "DataLayer");
}

RowValues::Found PgResultRow::wholeNumber(int index, std::int32_t& out) const {
    const std::size_t i = checked(index);
    const auto* res = static_cast<const PGresult*>(values_.result());
    const int r = static_cast<int>(row_), c = static_cast<int>(i);
    // A column marked as converted is not read as a number from the server's value; out is not
    // passed on, so it keeps what the caller had there.
    if (converted_[i] != kAsGiven) return pgNullOrOther(res, r, c);
    return pgWholeNumber(res, r, c, static_cast<PgRead>(values_.reads()[i]), out);
}

RowValues::Found PgResultRow::number(int index, double& out) const {
    const std::size_t i = checked(index);
    const auto* res = static_cast<const PGresult*>(values_.result());
    const int r = static_cast<int>(row_), c = static_cast<int>(i);
    if (converted_[i] != kAsGiven) return pgNullOrOther(res, r, c);
    return pgNumber(res, r, c, static_cast<PgRead>(values_.reads()[i]), out);
}

// The view owns no characters, so it must not outlive the storage it points into.
RowValues::Found PgResultRow::text(int index, std::string_view& out) const {
    const std::size_t i = checked(index);
    const auto* res = static_cast<const PGresult*>(values_.result());
    const int r = static_cast<int>(row_), c = static_cast<int>(i);
    if (converted_[i] != kAsGiven) return pgNullOrOther(res, r, c);
    return pgText(res, r, c, static_cast<PgRead>(values_.reads()[i]), out);
}

// Unlike the other readers, this one does not stop at a converted column: pgFlag is told whether
// the mark is kFlag.
RowValues::Found PgResultRow::flag(int index, bool& out) const {
    const std::size_t i = checked(index);
    return pgFlag(static_cast<const PGresult*>(values_.result()), static_cast<int>(row_), static_cast<int>(i),
                  static_cast<PgRead>(values_.reads()[i]), converted_[i] == kFlag, out);
}

}  // namespace engine
