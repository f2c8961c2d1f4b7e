// Dates read from and spelled into their stored text "YYYY-MM-DD hh:nn:ss", the last of each kept:
// a document's lines mostly share their dates, so a run of rows reads or spells each date once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

class RepeatedDate {
public:
    // parseDate of `text`; the last text read gives its date again without being read.
    bool read(std::string_view text, double& out);
    // isoDateTimeInto of the date's parts, 19 characters into `out`; the last date spelled gives
    // its text again without being spelled.
    bool spell(double serial, char* out);

private:
    std::string readText_;
    double readDate_ = 0;
    bool hasRead_ = false;
    std::uint64_t spelledBits_ = 0;
    std::array<char, 19> spelledText_{};
    bool hasSpelled_ = false;
};

}  // namespace rt
