/*
 * Turns text and bytes into the pieces of a mail message: encoded bodies, folded header fields,
 * parameters, dates and content types. Header values first pass through headerSafe, so no line end
 * in the input can start a new field; they are then cut into tokens, and foldTokens lays the
 * tokens out in lines. Address lists take a longer path: splitAddresses finds the entries,
 * addressTokens decides how to write each display name, and addressHeader joins them. The
 * functions share only constant tables and return new strings, so they can be called in any order.
 */
#include "Mime.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdint>

#include "runtime/Utf8.h"

namespace office::mime {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kHex[] = "0123456789ABCDEF";
constexpr std::size_t kHeaderLine = 78;
// Bytes of text per encoded word: 52 base64 characters, a word of 64, so that even the first
// line of a header with a long name stays within the limit.
constexpr std::size_t kWordBytes = 39;
// Characters of a percent-encoded parameter value per continuation line.
constexpr std::size_t kParameterChunk = 48;

std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return std::string(s.substr(b, e - b));
}

// Splits text into pieces of whole characters of at most `maxBytes` bytes each.
std::vector<std::string_view> characterChunks(std::string_view text, std::size_t maxBytes) {
    // The cut falls before the character that would overflow. With maxBytes 3, "año" (1, 2 and 1
    // bytes) gives "añ" and "o". The views point into the caller's text, which has to outlive
    // them.
    std::vector<std::string_view> out;
    std::size_t start = 0, pos = 0;
    while (pos < text.size()) {
        const std::size_t size = rt::utf8::decode(text, pos).size;
        // Without the test pos > start, a character longer than maxBytes would push an empty
        // piece; with it, such a character gets a piece of its own.
        if (pos + size - start > maxBytes && pos > start) {
            out.push_back(text.substr(start, pos - start));
            start = pos;
        }
        pos += size;
    }
    if (pos > start) out.push_back(text.substr(start, pos - start));
    return out;
}

// Packs tokens into "Name: t1 t2 ..." lines of at most 78 characters; a fold goes before the
// blank ahead of a token (the first one included), so unfolding gives back the same text.
// Empty tokens (from repeated blanks) never start a line.
std::string foldTokens(std::string_view name, const std::vector<std::string>& tokens) {
    std::string out;
    std::string line = std::string(name) + ":";
    for (const std::string& token : tokens) {
        // The 1 is the blank written ahead of the token. A token longer than the limit still goes
        // out whole on its own line, so callers that need the limit have to check token sizes
        // beforehand.
        if (!token.empty() && line.size() + 1 + token.size() > kHeaderLine) {
            out += line + "\r\n";
            line.clear();
        }
        line += " " + token;
    }
    out += line + "\r\n";
    return out;
}

std::vector<std::string> encodedWordList(std::string_view text) {
    std::vector<std::string> words;
    // A full piece of 39 bytes is a multiple of 3, so its base64 has no padding. Each word decodes
    // on its own because no character is cut; mail readers drop the blanks between neighbouring
    // encoded words, which joins the pieces again.
    for (std::string_view chunk : characterChunks(text, kWordBytes)) words.push_back("=?UTF-8?B?" + base64(chunk) + "?=");
    return words;
}

// The characters that may stand unescaped in an extended parameter value. '%', '\'' and '*' are
// left out because that syntax uses them itself.
bool isAttrChar(unsigned char c) {
    if (std::isalnum(c)) return true;
    switch (c) {
    case '!': case '#': case '$': case '&': case '+': case '-': case '.':
    case '^': case '_': case '`': case '|': case '~':
        return true;
    default:
        return false;
    }
}

std::string percentEncode(std::string_view text) {
    std::string out;
    // The loop variable is unsigned so that c >> 4 stays within 0 to 15 for bytes above 127: "ñ"
    // (C3 B1) becomes "%C3%B1".
    for (unsigned char c : text) {
        if (isAttrChar(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string quoteString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// These characters have a meaning of their own in an address field. A bare comma in "Lopez, Ana"
// would read as the end of an entry, so such a name has to go out in quotes.
bool needsQuoting(std::string_view phrase) {
    for (char c : phrase)
        if (std::string_view("()<>[]:;@\\,.\"").find(c) != std::string_view::npos) return true;
    return false;
}

// One typed address entry as header tokens: a display name (plain, quoted or encoded) and the
// address in angle brackets, or the bare address.
std::vector<std::string> addressTokens(const std::string& entry) {
    // Searching from the end finds the real address even when the display name itself holds a '<'.
    // An entry without a proper pair of brackets is passed on as typed.
    const std::size_t open = entry.rfind('<');
    const std::size_t close = entry.rfind('>');
    if (open == std::string::npos || close == std::string::npos || close < open) return {entry};
    std::string display = trim(std::string_view(entry).substr(0, open));
    const std::string address = entry.substr(open, close - open + 1);
    // Typed quotes are removed before the form is chosen, so the name is neither quoted twice nor
    // encoded with its quotes inside.
    if (display.size() >= 2 && display.front() == '"' && display.back() == '"') {
        std::string unquoted;
        for (std::size_t i = 1; i + 1 < display.size(); ++i) {
            // The bound keeps a backslash just before the closing quote as a plain character;
            // otherwise the closing quote would be taken as the escaped one and end up in the
            // name.
            if (display[i] == '\\' && i + 2 < display.size()) ++i;
            unquoted += display[i];
        }
        display = unquoted;
    }
    std::vector<std::string> tokens;
    if (display.empty()) {
        // a bare "<address>"
    } else if (!isPlainAscii(display)) {
        tokens = encodedWordList(display);
    } else if (needsQuoting(display)) {
        tokens.push_back(quoteString(display));
    } else {
        tokens.push_back(display);
    }
    tokens.push_back(address);
    return tokens;
}

}  // namespace

std::string base64(std::string_view data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        // The casts to unsigned char matter: a negative char would be sign-extended and its high
        // bits would spill over the neighbouring bytes of the group.
        const std::uint32_t n = (static_cast<unsigned char>(data[i]) << 16) |
                                (static_cast<unsigned char>(data[i + 1]) << 8) | static_cast<unsigned char>(data[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = data.size() - i;
    // One or two bytes left over are padded with zero bits and '=': "M" gives "TQ==" and "Ma"
    // gives "TWE=".
    if (rest > 0) {
        std::uint32_t n = static_cast<unsigned char>(data[i]) << 16;
        if (rest == 2) n |= static_cast<unsigned char>(data[i + 1]) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64Lines(std::string_view data) {
    std::string out;
    // 57 bytes make 19 groups of 3, which is 76 characters. Since 57 is a multiple of 3, padding
    // can appear only on the last line and the lines decode as one stream.
    for (std::size_t i = 0; i < data.size(); i += 57) out += base64(data.substr(i, 57)) + "\r\n";
    return out;
}

std::string quotedPrintable(std::string_view text) {
    // Split at every line end first; each line is then encoded on its own.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            // CRLF is skipped as a pair; otherwise its LF would count as a second, empty line.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // The rest after the last line end is pushed even when empty, so a text ending in a line end
    // keeps it: "x\n" gives "x" and "", written as "x\r\n".
    lines.push_back(text.substr(start));

    std::string out;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        if (l > 0) out += "\r\n";
        const std::string_view line = lines[l];
        std::size_t width = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            const bool last = i + 1 == line.size();
            std::string piece;
            // A blank in the middle of a line stays readable, but the last one is encoded because
            // mail systems may strip trailing blanks: "hola " becomes "hola=20".
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last)) {
                piece = std::string(1, static_cast<char>(c));
            } else {
                piece = {'=', kHex[c >> 4], kHex[c & 15]};
            }
            // 76 characters at most: the last one of a soft-broken line is the '='.
            const std::size_t limit = last ? 76 : 75;
            // The piece is measured whole, so a soft break never falls inside an escape such as
            // "=C3".
            if (width + piece.size() > limit) {
                out += "=\r\n";
                width = 0;
            }
            out += piece;
            width += piece.size();
        }
    }
    return out;
}

bool isPlainAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c < 32 || c > 126) {
            if (c != '\t') return false;
        }
    return true;
}

std::string headerSafe(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    return out;
}

std::string encodedWords(std::string_view text) {
    std::string out;
    for (const std::string& w : encodedWordList(text)) {
        if (!out.empty()) out += ' ';
        out += w;
    }
    return out;
}

std::string unstructuredHeader(std::string_view name, std::string_view value) {
    const std::string safe = headerSafe(value);
    if (isPlainAscii(safe)) {
        std::vector<std::string> tokens;
        bool fits = true;
        std::size_t start = 0;
        // The loop runs one step past the end so that the last token is pushed too. Repeated
        // blanks give empty tokens, which foldTokens turns back into the same number of blanks.
        for (std::size_t i = 0; i <= safe.size(); ++i) {
            if (i == safe.size() || safe[i] == ' ') {
                tokens.push_back(safe.substr(start, i - start));
                // A token over 76 characters cannot fit on a line even after a fold, and folding
                // is possible only at blanks. The whole value then goes out as encoded words,
                // although it is plain ASCII.
                if (tokens.back().size() + 1 > kHeaderLine - 1) fits = false;
                start = i + 1;
            }
        }
        if (fits) return foldTokens(name, tokens);
    }
    return foldTokens(name, encodedWordList(safe));
}

std::vector<std::string> splitAddresses(std::string_view addresses) {
    std::vector<std::string> out;
    std::string current;
    bool quoted = false, angle = false;
    auto flush = [&] {
        std::string t = trim(current);
        if (!t.empty()) out.push_back(t);
        current.clear();
    };
    for (char c : headerSafe(addresses)) {
        if (c == '"' && !angle) quoted = !quoted;
        if (c == '<' && !quoted) angle = true;
        if (c == '>' && !quoted) angle = false;
        if ((c == ',' || c == ';') && !quoted && !angle) {
            flush();
            continue;
        }
        current += c;
    }
    flush();
    return out;
}

std::string addressHeader(std::string_view name, std::string_view addresses) {
    std::vector<std::string> tokens;
    const std::vector<std::string> entries = splitAddresses(addresses);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::vector<std::string> t = addressTokens(entries[i]);
        // The comma joins the entry's last token, so a fold cannot part it from its address;
        // addressTokens returns at least one token, which makes back() valid.
        if (i + 1 < entries.size()) t.back() += ',';
        tokens.insert(tokens.end(), t.begin(), t.end());
    }
    return foldTokens(name, tokens);
}

std::string parameter(std::string_view name, std::string_view value) {
    const std::string safe = headerSafe(value);
    if (isPlainAscii(safe) && safe.size() <= kParameterChunk) return std::string(name) + "=" + quoteString(safe);
    std::vector<std::string> chunks;
    // Each byte can grow to three characters, so pieces of at most 16 bytes stay within 48 once
    // encoded. Short results are then merged while they fit, and no cut falls inside an escape or
    // a character.
    for (std::string_view piece : characterChunks(safe, kParameterChunk / 3)) {
        const std::string enc = percentEncode(piece);
        if (!chunks.empty() && chunks.back().size() + enc.size() <= kParameterChunk)
            chunks.back() += enc;
        else
            chunks.push_back(enc);
    }
    // A single chunk needs no numbering: "año.pdf" gives name*=UTF-8''a%C3%B1o.pdf. With
    // continuations, only the first one carries the character set.
    if (chunks.size() <= 1) return std::string(name) + "*=UTF-8''" + (chunks.empty() ? std::string() : chunks[0]);
    std::string out;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (i > 0) out += ";\r\n ";
        out += std::string(name) + "*" + std::to_string(i) + "*=" + (i == 0 ? "UTF-8''" : "") + chunks[i];
    }
    return out;
}

std::string rfc5322Date(std::time_t when) {
    static constexpr std::array<const char*, 7> days{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm t{};
    localtime_r(&when, &t);
    const long offset = t.tm_gmtoff / 60;
    // The sign is printed apart from the digits so that hours and minutes are both positive: an
    // offset of -210 minutes gives "-0330", not a negative minute part.
    const long magnitude = offset < 0 ? -offset : offset;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", days[t.tm_wday], t.tm_mday,
                  months[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, offset < 0 ? '-' : '+',
                  magnitude / 60, magnitude % 60);
    return buffer;
}

std::string contentTypeFor(std::string_view fileName) {
    static const std::pair<const char*, const char*> types[] = {
        {"pdf", "application/pdf"},   {"xml", "application/xml"},
        {"htm", "text/html"},         {"html", "text/html"},
        {"txt", "text/plain"},        {"csv", "text/csv"},
        {"png", "image/png"},         {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},       {"gif", "image/gif"},
        {"zip", "application/zip"},   {"xls", "application/vnd.ms-excel"},
        {"doc", "application/msword"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    };
    // Only the part after the last dot counts, in any case: "a.PDF" is a PDF, while "a.tar.gz" is
    // looked up as "gz" and gets the generic type.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return "application/octet-stream";
    std::string ext;
    for (char c : fileName.substr(dot + 1)) ext += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [e, type] : types)
        if (ext == e) return type;
    return "application/octet-stream";
}

}  // namespace office::mime
