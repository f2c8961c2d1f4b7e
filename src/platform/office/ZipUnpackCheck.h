// The guard run on an .xlsx archive before its parts are parsed: the parts it holds may not
// unpack, all together, to more than a set number of bytes, nor any one of them to more than
// another (what a parser holds at once). Each part is inflated as a stream and
// its bytes counted as they come, so an archive that understates its sizes is caught too.
#pragma once

#include <cstdint>
#include <string_view>

namespace office {

enum class ZipUnpackResult { Fits, TooLarge, PartTooLarge, Damaged };

// Inflates every part of the archive held in `bytes`, stopping as soon as the parts give more
// than `maxUnpackedBytes` together or one part more than `maxPartBytes`.
ZipUnpackResult checkZipUnpackedSize(std::string_view bytes, std::uint64_t maxUnpackedBytes,
                                     std::uint64_t maxPartBytes);

}  // namespace office
