/*
 * Writes column pairs as one text and splits such a text again, with a backslash as the escape
 * inside values. Keys are written as they are, so a pair comes back unchanged only if its key
 * holds neither "=" nor ";".
 */
#include "platform/modules/ItemPairText.h"

namespace modules {

namespace {

void appendEscaped(std::string& out, std::string_view value) {
    for (const char ch : value) {
        if (ch == '\\' || ch == ';') out += '\\';
        out += ch;
    }
}

std::string unescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash before any other character, or at the very end, is kept as text.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == ';')) ++i;
        out += text[i];
    }
    return out;
}

}  // namespace

std::string composeItemPairs(const std::vector<ItemPair>& pairs) {
    std::string out;
    for (const auto& [key, value] : pairs) {
        out += key;
        out += '=';
        appendEscaped(out, value);
        out += ';';
    }
    return out;
}

std::vector<ItemPair> parseItemPairs(std::string_view text) {
    std::vector<ItemPair> pairs;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Steps over the escaped character so that it cannot end the part: in "N=a\;b;" the scan
        // jumps from index 3 to 5, and the part ends at index 6 with the value "a;b".
        if (text[i] == '\\' && i + 1 < text.size()) {
            i += 2;
            continue;
        }
        if (text[i] != ';') {
            ++i;
            continue;
        }
        const std::string_view part = text.substr(start, i - start);
        // Moved on before the checks, so a skipped part is not joined to the next one.
        start = ++i;
        const std::size_t equals = part.find('=');
        if (part.empty() || equals == std::string_view::npos) continue;
        pairs.emplace_back(std::string(part.substr(0, equals)), unescaped(part.substr(equals + 1)));
    }
    return pairs;
}

}  // namespace modules
