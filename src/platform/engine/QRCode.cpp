/*
 * Turns a text into a QR symbol with libqrencode, draws the symbol as a one-bit grey-scale PNG
 * assembled by hand, and encodes the bytes as base64. The pixel lines are built first, compressed
 * whole with zlib, and then wrapped in the chunks PNG requires. The functions keep no state
 * between calls, and a failure to encode or compress is raised as a runtime error.
 */
#include "platform/engine/QRCode.h"

#include <qrencode.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/Error.h"

namespace engine {

namespace {

constexpr int kQuietZone = 4;

// PNG stores its numbers with the high byte first; shifting gives that order on any machine, so
// 266 becomes 00 00 01 0A.
void putUint32(std::string& out, std::uint32_t v) {
    out += static_cast<char>((v >> 24) & 0xFF);
    out += static_cast<char>((v >> 16) & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
    out += static_cast<char>(v & 0xFF);
}

// The length counts the data alone, while the CRC covers the type and the data but not the length.
void chunk(std::string& png, const char* type, const std::string& data) {
    putUint32(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    putUint32(png, static_cast<std::uint32_t>(
                       crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

}  // namespace

std::string qrCodePng(std::string_view text, int scale) {
    // The library reads a zero-terminated string, which a string_view does not promise. Version 0
    // lets it choose the size of the symbol.
    const std::string data(text);
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeString8bit(data.c_str(), 0, QR_ECLEVEL_M),
                                                         &QRcode_free);
    if (!code) rt::raise(rt::err::InvalidProcedureCall, "No se pudo generar el código QR del texto");
    const int modules = code->width;
    // `scale` must be 1 or more. A symbol of 21 modules at scale 4 is (21 + 8) * 4 = 116 pixels
    // wide, and its lines take 1 + 123 / 8 = 16 bytes.
    const int side = (modules + 2 * kQuietZone) * scale;
    // Grey scale, 1 bit a pixel (0 black, 1 white): each scan line is a filter byte (0) and the
    // pixels packed eight to a byte, the first in the high bit; a line's unused low bits are 0.
    const std::size_t lineBytes = 1 + (static_cast<std::size_t>(side) + 7) / 8;
    std::string line(lineBytes, '\0');
    std::string raw;
    raw.reserve(lineBytes * static_cast<std::size_t>(side));
    for (int y = 0; y < side; ++y) {
        // The lines of one row of modules are the same: made once, then copied.
        if (y % scale == 0) {
            // Pixels are only ever switched on below, so the last row's bits must be cleared
            // first; this also restores the filter byte to 0.
            std::fill(line.begin(), line.end(), '\0');
            const int my = y / scale - kQuietZone;
            for (int x = 0; x < side; ++x) {
                const int mx = x / scale - kQuietZone;
                const bool dark =
                    my >= 0 && my < modules && mx >= 0 && mx < modules && (code->data[my * modules + mx] & 1) != 0;
                // Pixel 10 lies in byte 1 + 1 = 2, after the filter byte, at bit 0x80 >> 2 = 0x20.
                if (!dark) line[1 + static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
            }
        }
        raw += line;
    }
    // On entry to compress2 this is the room available, on return the bytes used; the resize
    // afterwards cuts the rest off.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        rt::raise(rt::err::InvalidProcedureCall, "No se pudo comprimir la imagen del código QR");
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putUint32(header, static_cast<std::uint32_t>(side));
    putUint32(header, static_cast<std::uint32_t>(side));
    // The explicit length is needed because the text holds zero bytes, which would otherwise end
    // it.
    header += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey scale, deflate, no filter, no interlace
    // PNG requires IHDR first and IEND last.
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", std::string());
    return png;
}

std::string base64Encode(std::string_view bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs under two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to unsigned char stop bytes from 0x80 up from being sign-extended over their
        // neighbours.
        const std::uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
                                (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += kDigits[(n >> 6) & 63];
        out += kDigits[n & 63];
    }
    // One or two bytes are left over: "M" gives "TQ==" and "Ma" gives "TWE=".
    if (i < bytes.size()) {
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string GetQRCode(std::string_view text) { return base64Encode(qrCodePng(text)); }

}  // namespace engine
