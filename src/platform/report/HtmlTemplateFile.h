// An HTML template read from a file for a mail body: checked first (a regular file of at most
// 4 MB holding text), its UTF-8 mark dropped, text that is not UTF-8 read as Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace report {

// The template's lines joined with `lineBreak` between them (no break after the last one). Raises
// 53 for a missing file, 5 for an empty one, one with control bytes (not text) or one above 4 MB;
// each message names the file.
std::string readHtmlTemplate(const std::string& path, std::string_view lineBreak);

}  // namespace report
