/*
 * Reads a file in chunks, refuses it on the first failed check, then converts it to UTF-8 if
 * needed and turns its line endings into single line feeds. The refusals are raised as errors
 * before any text is returned.
 */
#include "platform/ui/EmailPreviewBody.h"

#include <cstdint>
#include <fstream>

#include "runtime/Error.h"
#include "runtime/Utf8.h"

namespace ui {

namespace {

// Checks lead and continuation bytes: 0xC3 0xB1 passes as a two-byte character, while a Latin-1
// 0xF1 before a plain letter asks for three continuation bytes and fails.
bool emailPreviewIsUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

std::string readEmailPreviewBody(const std::string& path, std::size_t maxBytes) {
    constexpr std::int32_t kFileError = 53;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw rt::Error(kFileError, "No se pudo leer el archivo " + path + ".");
    std::string raw;
    raw.reserve(4096);
    char buffer[65536];
    // The last, short read fails but still leaves bytes, which gcount reports; the read after it
    // yields none and ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        raw.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (raw.size() > maxBytes)
            throw rt::Error(kFileError, "El archivo " + path + " es demasiado grande para enviarlo por correo.");
    }
    if (in.bad()) throw rt::Error(kFileError, "No se pudo leer el archivo " + path + ".");
    if (raw.empty()) throw rt::Error(kFileError, "El archivo " + path + " está vacío.");
    if (raw.find('\0') != std::string::npos)
        throw rt::Error(kFileError, "El archivo " + path + " no es un archivo de texto.");
    if (!emailPreviewIsUtf8(raw)) {
        std::string utf8;
        utf8.reserve(raw.size() + raw.size() / 8);
        for (char c : raw) rt::utf8::append(utf8, static_cast<unsigned char>(c));
        raw.swap(utf8);
    }
    // Lines are kept apart by "\n" whatever their ending was, so words never run together.
    std::string body;
    body.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r') {
            body += '\n';
            // A CR LF pair gives one break: "a\r\nb" becomes "a\nb".
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
        } else {
            body += raw[i];
        }
    }
    return body;
}

}  // namespace ui
