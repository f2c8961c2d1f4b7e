// Text functions of the language. Positions and lengths count characters (UTF-8 code
// points), not bytes, and positions are 1-based.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum class CompareMode { Binary = 0, Text = 1 };

std::size_t Len(std::string_view s);
std::string Left(std::string_view s, std::int64_t n);
std::string Right(std::string_view s, std::int64_t n);
std::string Mid(std::string_view s, std::int64_t start, std::int64_t length = -1);
// 0 when not found (or when s is empty or start is past its end); start is 1-based; an empty
// needle returns start. A start below 1 raises 5.
std::int64_t InStr(std::string_view s, std::string_view find, std::int64_t start = 1,
                   CompareMode mode = CompareMode::Binary);
// start -1 searches from the end; a match must end at or before position start.
std::int64_t InStrRev(std::string_view s, std::string_view find, std::int64_t start = -1,
                      CompareMode mode = CompareMode::Binary);
std::string UCase(std::string_view s);  // Spanish letters included (ñ -> Ñ, é -> É)
std::string LCase(std::string_view s);
std::string Trim(std::string_view s);  // spaces only, as the language does
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
// As the language does, the result starts at position start (the text before it is dropped).
std::string Replace(std::string_view s, std::string_view find, std::string_view with, std::int64_t start = 1,
                    std::int64_t count = -1, CompareMode mode = CompareMode::Binary);
// An empty text gives no parts; limit -1 means all, limit 0 gives no parts.
std::vector<std::string> Split(std::string_view s, std::string_view delimiter = " ", std::int64_t limit = -1,
                               CompareMode mode = CompareMode::Binary);
std::string Join(const std::vector<std::string>& parts, std::string_view delimiter = " ");
std::string Space(std::int64_t n);
std::string String(std::int64_t n, std::string_view character);
// -1, 0, 1
int StrComp(std::string_view a, std::string_view b, CompareMode mode = CompareMode::Binary);
// Codes 128-159 follow the Windows-1252 table as the language does (Chr(128) is "€"); other
// codes are Unicode code points. Asc is the reverse, for the first character.
std::string Chr(int code);
int Asc(std::string_view s);

// Case-insensitive equality used for keys and names (Spanish letters folded too).
bool iequals(std::string_view a, std::string_view b);
// Case-folded copy for use as a map key.
std::string foldCase(std::string_view s);

}  // namespace rt
