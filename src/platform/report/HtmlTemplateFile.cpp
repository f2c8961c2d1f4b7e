/*
 * Reads a template file whole into memory and turns it into one UTF-8 string in a single pass. The
 * size is checked before the content is read, the UTF-8 mark goes before the scan, and the
 * encoding is decided last, on the joined text. Failures leave through rt::raise, so a caller gets
 * a full text or an error.
 */
#include "platform/report/HtmlTemplateFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/Error.h"
#include "runtime/Text.h"

namespace report {

namespace {

constexpr std::int32_t kTemplateFileNotFound = 53;
constexpr std::uintmax_t kTemplateSizeLimit = 4u * 1024u * 1024u;

// Checks each lead byte and the continuation bytes it calls for. A Windows-1252 "é" (0xE9) before
// "a" looks like a three-byte lead, but "a" is no continuation byte, so the text is not UTF-8.
bool templateIsUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t more = 0;
        if (c < 0x80)
            more = 0;
        else if ((c >> 5) == 0x6)
            more = 1;
        else if ((c >> 4) == 0xE)
            more = 2;
        else if ((c >> 3) == 0x1E)
            more = 3;
        else
            return false;
        // A sequence cut off by the end of the text fails here, which also keeps s[i + k] below
        // within range.
        if (i + more >= s.size() && more > 0) return false;
        for (std::size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += more + 1;
    }
    return true;
}

std::string templateFromWindows1252(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else
            out += rt::Chr(c);
    }
    return out;
}

}  // namespace

std::string readHtmlTemplate(const std::string& path, std::string_view lineBreak) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec))
        rt::raise(kTemplateFileNotFound, "No se encontró la plantilla " + path);
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) rt::raise(rt::err::PathFileAccess, "No se pudo leer la plantilla " + path);
    if (size > kTemplateSizeLimit)
        rt::raise(rt::err::InvalidProcedureCall, "La plantilla " + path + " es demasiado grande para un correo");
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) rt::raise(rt::err::PathFileAccess, "No se pudo leer la plantilla " + path);
    // Dropped before the scan, since its bytes would count as text and a file holding only the
    // mark would not be found empty.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    // The lines joined as one text, with lineBreak between them.
    std::string joined;
    joined.reserve(text.size());
    bool pendingBreak = false;
    bool anyText = false;
    // A break is only noted here and written before the next character, so "a\r\n\r\nb\n" gives a,
    // one lineBreak, b.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            pendingBreak = true;
            continue;
        }
        if (pendingBreak) {
            joined += lineBreak;
            pendingBreak = false;
        }
        if ((u < 0x20 && c != '\t' && c != '\f') || u == 0x7F)
            rt::raise(rt::err::InvalidProcedureCall, "La plantilla " + path + " no es un archivo de texto");
        joined += c;
        anyText = anyText || (c != ' ' && c != '\t' && c != '\f');
    }
    if (!anyText) rt::raise(rt::err::InvalidProcedureCall, "La plantilla " + path + " está vacía");
    // One bad sequence sends the whole text, lineBreak included, through the conversion.
    return templateIsUtf8(joined) ? joined : templateFromWindows1252(joined);
}

}  // namespace report
