#include "platform/stamping/ProviderExchange.h"

#include <sstream>

#include "platform/engine/WebContent.h"

namespace fiscora {

std::string formField(const std::string& key, const std::string& value) { return key + "=" + engine::urlEncode(value); }

std::map<std::string, std::string> answerValues(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        values.emplace(line.substr(0, eq), line.substr(eq + 1));
    }
    return values;
}

std::string quotedAnswer(std::string_view text) {
    constexpr std::size_t kShown = 200;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::string out = "\"";
    std::size_t i = 0;
    for (; i < text.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f)
            out += "?";
        else
            out += static_cast<char>(c);
    }
    // A cut never leaves half a UTF-8 character.
    if (i < text.size()) {
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
        return out + "…\" (" + std::to_string(text.size()) + " bytes)";
    }
    return out + "\"";
}

}  // namespace fiscora
