// One row of a server's answer as RowValues, its typed reads made here, where libpq's accessors
// are (one call a value).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/PgValues.h"
#include "platform/engine/RowValues.h"

namespace engine {

// Its user names the columns and gives value(), converting each value of a column `converted`
// marks (one mark per column) as a date or a flag: a typed read of such a column gives Null or
// Other, but a flag's read of a flag column, which takes the server's flag or a number (not 0:
// true).
class PgResultRow : public RowValues {
public:
    static constexpr unsigned char kAsGiven = 0, kDate = 1, kFlag = 2;
    void at(std::size_t row) noexcept { row_ = row; }
    Found wholeNumber(int index, std::int32_t& out) const final;
    Found number(int index, double& out) const final;
    Found text(int index, std::string_view& out) const final;
    Found flag(int index, bool& out) const final;

protected:
    PgResultRow(const PgValues& values, std::vector<unsigned char> converted)
        : values_(values), converted_(std::move(converted)) {}
    // The column of `index`; raises as a recordset does for one it does not have.
    std::size_t checked(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= converted_.size()) [[unlikely]]
            outOfRange(index);
        return static_cast<std::size_t>(index);
    }
    [[noreturn]] static void outOfRange(int index);

    PgValues values_;
    std::vector<unsigned char> converted_;
    std::size_t row_ = 0;
};

}  // namespace engine
