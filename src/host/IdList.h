// Lists of record ids as the host hands them over ("12, 15,20"): parsed into integers before
// any of them reaches SQL, and written back as a list of numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace document {

// The ids of a comma-separated list: each entry trimmed, empty entries skipped. An entry that
// is not a whole number in the 32-bit range raises 13 with a message naming it.
std::vector<std::int32_t> ParseIdList(std::string_view text);
// "1,2,3", for an IN list built from integers. The list must not be empty.
std::string JoinIds(const std::vector<std::int32_t>& ids);

}  // namespace document
