/*
 * Decides whether a number format shows a date or a time by a single scan of its code, after a
 * shortcut for known ids. The scan jumps over quoted text, brackets and escaped characters, and
 * stops at the first date letter left.
 */
#include "platform/office/NumberFormatDate.h"

namespace office {

namespace {

bool numberFormatDateLetter(char c) {
    switch (c) {
        case 'd':
        case 'D':
        case 'm':
        case 'M':
        case 'y':
        case 'Y':
        case 'h':
        case 'H':
        case 's':
        case 'S':
            return true;
        default:
            return false;
    }
}

// "[h]", "[hh]", "[m]", "[mm]", "[s]", "[ss]": elapsed time, a time format.
bool numberFormatElapsedTime(std::string_view inside) {
    if (inside.empty()) return false;
    const char first = inside.front();
    // The remaining letters must repeat the first one exactly, so "[hh]" passes while "[Red]" and
    // "[Hh]" do not.
    if (first != 'h' && first != 'H' && first != 'm' && first != 'M' && first != 's' && first != 'S') return false;
    for (char c : inside)
        if (c != first) return false;
    return true;
}

}  // namespace

bool isDateNumberFormat(std::size_t builtinId, std::string_view code) {
    if ((builtinId >= 14 && builtinId <= 22) || (builtinId >= 45 && builtinId <= 47)) return true;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c == '"') {
            const std::size_t close = code.find('"', i + 1);
            // An unclosed quote or bracket ends the scan as not a date, since nothing after it can
            // be told from literal text.
            if (close == std::string_view::npos) return false;
            i = close;
        } else if (c == '[') {
            const std::size_t close = code.find(']', i + 1);
            if (close == std::string_view::npos) return false;
            if (numberFormatElapsedTime(code.substr(i + 1, close - i - 1))) return true;
            i = close;
        } else if (c == '\\' || c == '_' || c == '*') {
            // Skipping the next character keeps a letter used as literal or padding, as in "0\d",
            // from counting.
            ++i;  // an escaped character, a blank as wide as one, a fill character
        } else if (numberFormatDateLetter(c)) {
            return true;
        }
    }
    return false;
}

}  // namespace office
