// A file read on a user's word (an import, an attachment, a chosen XML): checked before a byte is
// read, so that nothing named by hand can hang the program or fill its memory. It must be a
// regular file (never a FIFO, a device or a folder, which are refused without waiting on them) no
// larger than its kind's cap; it is then read in blocks, and refused should it grow past the cap
// meanwhile. Every refusal is an Error whose Spanish description names the file.
//
//   const std::string text = rt::readUserFile(path, 50 * rt::kMegabyte, "de números de serie");
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

inline constexpr std::size_t kMegabyte = 1024 * 1024;

// Error numbers: 53 the file is not there, 75 it cannot be taken (not a regular file, over the
// cap, unreadable).
inline constexpr int kUserFileNotFound = 53;

// The whole content of the file at `path`. `kind` completes "el archivo ..." in the messages
// ("adjunto", "de números de serie"); may be empty.
std::string readUserFile(const std::string& path, std::size_t maxBytes, std::string_view kind = {});

// The path as a message may show it: line breaks and other control characters written out.
std::string shownPath(std::string_view path);

}  // namespace rt
