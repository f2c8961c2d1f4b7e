/*
 * Converts between date text and serial through two independent one-entry memories, each refilled
 * after a successful conversion.
 */
#include "runtime/RepeatedDate.h"

#include <bit>
#include <cstring>

#include "runtime/DateTime.h"

namespace rt {

bool RepeatedDate::read(std::string_view text, double& out) {
    if (hasRead_ && text == readText_) {
        out = readDate_;
        return true;
    }
    // A failed parse returns before the kept pair changes, so the earlier text still matches its
    // date.
    if (!parseDate(text, out)) return false;
    readText_.assign(text);
    readDate_ = out;
    hasRead_ = true;
    return true;
}

bool RepeatedDate::spell(double serial, char* out) {
    // Comparing bits keeps 0 and -0 apart.
    const auto bits = std::bit_cast<std::uint64_t>(serial);
    if (hasSpelled_ && bits == spelledBits_) {
        std::memcpy(out, spelledText_.data(), spelledText_.size());
        return true;
    }
    if (!isoDateTimeInto(splitDate(serial), out)) return false;
    std::memcpy(spelledText_.data(), out, spelledText_.size());
    spelledBits_ = bits;
    hasSpelled_ = true;
    return true;
}

}  // namespace rt
