// QR images of texts: the symbol drawn by libqrencode (error correction M, 4 modules of quiet
// zone), written as a black-and-white PNG and given as base64 text without a data header.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The PNG image of the text's QR symbol, `scale` pixels per module. Raises 5 for a text the
// symbol cannot hold.
std::string qrCodePng(std::string_view text, int scale = 4);
// Standard base64 (with "=" padding) of bytes.
std::string base64Encode(std::string_view bytes);
// The engine's GetQRCode: base64 of qrCodePng.
std::string GetQRCode(std::string_view text);

}  // namespace engine
