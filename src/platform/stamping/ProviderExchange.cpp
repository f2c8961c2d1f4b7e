/*
 * Builds the form fields sent to the stamping provider and reads its answers, cleaning any text
 * that will be stored or shown. answerValues splits an answer into keys and values, and
 * quotedAnswer prepares one that made no sense for an error message. validUtf8 and quotedAnswer
 * both rely on utf8Length to tell real characters from stray bytes.
 */
#include "platform/stamping/ProviderExchange.h"

#include <sstream>

#include "platform/engine/WebContent.h"

namespace fiscora {

// Only the value is escaped, so the key must already be fit for a form body.
std::string formField(const std::string& key, const std::string& value) { return key + "=" + engine::urlEncode(value); }

std::map<std::string, std::string> answerValues(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        // The split is at the first "=", so "message=a=b" gives the value "a=b". emplace does not
        // replace a key already present.
        values.emplace(line.substr(0, eq), line.substr(eq + 1));
    }
    return values;
}

namespace {

// The length of the well-formed UTF-8 character at the start of `text`, 0 when it is not one.
std::size_t utf8Length(std::string_view text) {
    // The text must not be empty, as its first byte is read at once; both callers pass at least
    // one byte.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = byte(0);
    std::size_t n = 0;
    unsigned long code = 0;
    // C0 and C1 are left out because they could only begin overlong forms.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    if (text.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 B1 gives 3 shifted by six, plus 0x31, which is
        // U+00F1.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if ((n == 3 && code < 0x800) || (n == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            out += text[i++];
            continue;
        }
        const std::size_t n = utf8Length(text.substr(i));
        out.append(n == 0 ? std::string_view("?") : text.substr(i, n));
        // After a bad byte only that byte is skipped, so a valid character right behind it is
        // still kept.
        i += n == 0 ? 1 : n;
    }
    return out;
}

std::string quotedAnswer(std::string_view text) {
    // Counts bytes of the answer, not of the result, where an escaped line break takes two.
    constexpr std::size_t kShown = 200;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size() && i < kShown) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            out += "?";
        } else if (c >= 0x80) {
            // Bytes that are not UTF-8 are shown as "?": the text is stored and shown as it is.
            const std::size_t n = utf8Length(text.substr(i));
            // A two-byte character at index 199 would end at 201, past the limit, so the loop
            // stops before it.
            if (n == 0 || i + n > kShown) {
                if (n != 0) break;  // a character the cut would halve
                out += "?";
            } else {
                out.append(text.substr(i, n));
                i += n;
                continue;
            }
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    // Stopping early leaves i short of the size, which is what marks the answer as cut.
    if (i < text.size()) return out + "…\" (" + std::to_string(text.size()) + " bytes)";
    return out + "\"";
}

}  // namespace fiscora
