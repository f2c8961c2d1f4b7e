// The body that the e-mail preview sends: the HTML file's text read whole, its lines joined with
// line breaks. A file that cannot be read, is empty, holds binary data (a NUL byte) or is larger
// than the limit is refused with a message in Spanish, so nothing is ever sent half-read. Text
// that is not UTF-8 is taken as Latin-1.
#pragma once

#include <cstddef>
#include <string>

namespace ui {

inline constexpr std::size_t kEmailPreviewMaxBytes = 5u * 1024u * 1024u;

// Raises rt::Error with a message for the user when the file cannot be sent.
std::string readEmailPreviewBody(const std::string& path, std::size_t maxBytes = kEmailPreviewMaxBytes);

}  // namespace ui
