// Reads an .eml file back for the tests: headers unfolded, parts split at the boundary, base64
// and quoted-printable bodies decoded, encoded words and RFC 2231 parameters turned back into
// text. Written independently of the writer, from the formats themselves.
#pragma once

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace emltest {

// Turns the bytes of a mail file into headers and decoded bodies that a test can compare. The file
// is read in binary so that its CRLFs survive, parseMessage splits the text into a top part and
// the parts between boundary lines, and parsePart separates headers from body for each. A Part
// keeps its values encoded; decoding happens when a caller asks for a parameter, a decoded body or
// decoded words. The decoders skip malformed input or pass it through without reporting it, so a
// test notices damage by comparing results.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Returns -1 for anything but a hex digit; the decoders test for that before they combine two
// digits.
inline int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Collects six bits per character and emits a byte once eight are there. TWE= gives the values 19,
// 22 and 4: after W twelve bits yield 77 (M) and leave four, after E ten bits yield 97 (a) and
// leave two, and the = ends the loop with those two dropped.
inline std::string decodeBase64(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        const std::size_t v = alphabet.find(c);
        if (v == std::string::npos) continue;  // line ends
        // High bits fall off the unsigned buffer on long input, which does no harm: fewer than
        // eight earlier bits are still pending at this point.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

// An = followed by CRLF joins two lines, and =C3 becomes the byte 195. An = followed by neither
// CRLF nor two hex digits stays in the output as it is.
inline std::string decodeQuotedPrintable(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
        } else if (i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
            i += 2;  // soft break
        } else if (i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Encoded words (UTF-8, B or Q) back to text; blanks between two words are dropped.
inline std::string decodeWords(const std::string& value) {
    std::string out;
    std::size_t pos = 0;
    bool lastWasWord = false;
    while (pos < value.size()) {
        const std::size_t start = value.find("=?", pos);
        if (start == std::string::npos) {
            out += value.substr(pos);
            break;
        }
        const std::string between = value.substr(pos, start - pos);
        // Blanks are dropped just when a word came before them and another follows; blanks before
        // the first word are kept, as is text between words that holds anything else.
        if (!(lastWasWord && between.find_first_not_of(" \t") == std::string::npos)) out += between;
        const std::size_t q1 = value.find('?', start + 2);
        const std::size_t q2 = q1 == std::string::npos ? q1 : value.find('?', q1 + 1);
        // The search starts after the second inner question mark. A Q payload may begin with =, as
        // in ?Q?=C3, and that ?= must not be taken for the end of the word.
        const std::size_t end = q2 == std::string::npos ? q2 : value.find("?=", q2 + 1);
        if (end == std::string::npos) {
            out += value.substr(start);
            break;
        }
        const char encoding = static_cast<char>(std::toupper(static_cast<unsigned char>(value[q1 + 1])));
        const std::string payload = value.substr(q2 + 1, end - q2 - 1);
        if (encoding == 'B') {
            out += decodeBase64(payload);
        } else {
            std::string p = payload;
            // Underscores become spaces before the hex codes are decoded, so an underscore written
            // as =5F survives.
            for (char& c : p)
                if (c == '_') c = ' ';
            out += decodeQuotedPrintable(p);
        }
        pos = end + 2;
        lastWasWord = true;
    }
    return out;
}

inline std::string percentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct Part {
    std::vector<std::pair<std::string, std::string>> headers;  // unfolded, in order
    std::string rawBody;

    // Names compare without regard to case and the first match wins. A missing header and an empty
    // one both return an empty string.
    std::string header(const std::string& name) const {
        for (const auto& [n, v] : headers) {
            if (n.size() != name.size()) continue;
            bool same = true;
            for (std::size_t i = 0; i < n.size(); ++i)
                if (std::tolower(static_cast<unsigned char>(n[i])) != std::tolower(static_cast<unsigned char>(name[i])))
                    same = false;
            if (same) return v;
        }
        return {};
    }
    // Tells a missing header from an empty one, which header() cannot. The name must match in
    // exact case.
    int headerCount(const std::string& name) const {
        int n = 0;
        for (const auto& h : headers)
            if (h.first == name) ++n;
        return n;
    }

    // A parameter of a header: plain, quoted, RFC 2231 extended or continued.
    std::string parameter(const std::string& headerName, const std::string& name) const {
        const std::string value = header(headerName);
        std::map<int, std::string> pieces;
        std::string plain;
        bool extended = false;
        std::size_t pos = value.find(';');
        while (pos != std::string::npos) {
            std::size_t next = pos + 1;
            bool quoted = false;
            // A semicolon inside quotes belongs to the value, so a file name such as "a;b.pdf" is
            // not cut in two.
            while (next < value.size() && (quoted || value[next] != ';')) {
                if (value[next] == '"') quoted = !quoted;
                ++next;
            }
            std::string item = value.substr(pos + 1, next - pos - 1);
            item.erase(0, item.find_first_not_of(" \t"));
            const std::size_t eq = item.find('=');
            if (eq != std::string::npos) {
                std::string key = item.substr(0, eq);
                std::string val = item.substr(eq + 1);
                if (val.size() >= 2 && val.front() == '"') {
                    std::string unquoted;
                    for (std::size_t i = 1; i + 1 < val.size(); ++i) {
                        // A backslash makes the next character literal. The bound keeps the
                        // closing quote from being taken as the escaped character.
                        if (val[i] == '\\' && i + 2 < val.size()) ++i;
                        unquoted += val[i];
                    }
                    val = unquoted;
                }
                if (key == name) plain = val;
                // A single extended value, as in filename*=, is stored as piece 0 and goes through
                // the same joining and decoding as a continued one.
                if (key == name + "*") {
                    pieces[0] = val;
                    extended = true;
                }
                if (key.rfind(name + "*", 0) == 0 && key.size() > name.size() + 1) {
                    // For filename*1*= the index text is 1*: the last star marks the piece as
                    // percent-encoded and the rest is its number.
                    std::string index = key.substr(name.size() + 1);
                    const bool star = !index.empty() && index.back() == '*';
                    if (star) index.pop_back();
                    if (!index.empty() && std::isdigit(static_cast<unsigned char>(index[0]))) {
                        // The map is keyed by number, so pieces join in numeric order whatever
                        // their order in the header, and 10 comes after 9.
                        pieces[std::stoi(index)] = val;
                        extended = extended || star;
                    }
                }
            }
            pos = next < value.size() ? next : std::string::npos;
        }
        if (pieces.empty()) return plain;
        std::string joined;
        for (const auto& [i, v] : pieces) joined += v;
        // Decoding waits until the pieces are joined, because the charset prefix stands at the
        // front of the whole value. UTF-8''a%C3%B1o loses everything up to the two quotes and
        // becomes año.
        if (extended) {
            const std::size_t q = joined.find("''");
            if (q != std::string::npos) joined = joined.substr(q + 2);
            joined = percentDecode(joined);
        }
        return joined;
    }

    // The encoding name must match in lower case; with another name or no header the raw body is
    // returned unchanged.
    std::string decodedBody() const {
        const std::string cte = header("Content-Transfer-Encoding");
        if (cte == "base64") return decodeBase64(rawBody);
        if (cte == "quoted-printable") return decodeQuotedPrintable(rawBody);
        return rawBody;
    }
};

// Splits "headers CRLF CRLF body"; header lines are unfolded (CRLF before a blank removed).
inline Part parsePart(const std::string& text) {
    Part p;
    // The first blank line ends the headers. Without one the whole text is taken as headers and
    // the body stays empty.
    std::size_t split = text.find("\r\n\r\n");
    std::string head = text.substr(0, split);
    p.rawBody = split == std::string::npos ? std::string() : text.substr(split + 4);
    std::string unfolded;
    for (std::size_t i = 0; i < head.size(); ++i) {
        if (head[i] == '\r' && i + 2 < head.size() && head[i + 1] == '\n' &&
            (head[i + 2] == ' ' || head[i + 2] == '\t')) {
            // This skips the CR and the loop step skips the LF, so the blank that starts the
            // folded line stays in the value.
            ++i;
            continue;
        }
        unfolded += head[i];
    }
    std::size_t start = 0;
    while (start < unfolded.size()) {
        std::size_t end = unfolded.find("\r\n", start);
        if (end == std::string::npos) end = unfolded.size();
        const std::string line = unfolded.substr(start, end - start);
        // The first colon splits name from value, so later colons, such as those in a time, stay
        // in the value. A line without a colon is ignored.
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            p.headers.emplace_back(line.substr(0, colon), value);
        }
        start = end + 2;
    }
    return p;
}

struct Message {
    Part top;
    std::vector<Part> parts;
    bool closed = false;  // the closing boundary was found
};

inline Message parseMessage(const std::string& text) {
    Message m;
    m.top = parsePart(text);
    const std::string boundary = m.top.parameter("Content-Type", "boundary");
    if (boundary.empty()) return m;
    // The CRLF before a boundary line belongs to the delimiter, so it does not show up at the end
    // of a part's body.
    const std::string delimiter = "\r\n--" + boundary;
    // The body starts right after the blank line; a delimiter at its very start has no CRLF.
    std::string body = "\r\n" + m.top.rawBody;
    std::size_t pos = body.find(delimiter);
    while (pos != std::string::npos) {
        std::size_t after = pos + delimiter.size();
        if (body.compare(after, 2, "--") == 0) {
            m.closed = true;
            break;
        }
        after = body.find("\r\n", after) + 2;
        const std::size_t next = body.find(delimiter, after);
        // A part counts when another delimiter follows it. In a cut-off message the last part is
        // left out and closed stays false.
        if (next == std::string::npos) break;
        m.parts.push_back(parsePart(body.substr(after, next - after)));
        // The delimiter that ended this part is examined again as the start of the next one or as
        // the closing boundary.
        pos = next;
    }
    return m;
}

}  // namespace emltest
