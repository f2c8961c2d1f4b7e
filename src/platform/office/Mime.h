// Encoders of Internet mail: base64 and quoted-printable bodies, encoded words for header text
// (RFC 2047), parameter values for file names (RFC 2231), and the Date header's form. Every
// line these produce ends with CRLF and stays within 76 characters.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace office::mime {

// Base64 without line breaks.
std::string base64(std::string_view data);
// Base64 in lines of 76 characters, each ended by CRLF (nothing for empty data).
std::string base64Lines(std::string_view data);

// Quoted-printable of a text: its line ends (CRLF, LF or CR) become CRLF hard breaks, '=' and
// bytes outside printable ASCII are encoded, blanks before a break are encoded, and long lines
// get soft breaks. No CRLF follows the last line (in a multipart body it belongs to the next
// boundary line).
std::string quotedPrintable(std::string_view text);

// True when the text has only printable ASCII and blanks.
bool isPlainAscii(std::string_view text);
// Control characters (CR and LF included) become blanks, so a header value stays one field.
std::string headerSafe(std::string_view text);

// A header field "Name: value" folded to lines of at most 78 characters and ended by CRLF.
// Plain ASCII values are written as they are (folded at blanks); other values become UTF-8
// base64 encoded words, never splitting a character between two words.
std::string unstructuredHeader(std::string_view name, std::string_view value);
// "=?UTF-8?B?...?=" words for the text, separated by " " (one word when the text is short).
std::string encodedWords(std::string_view text);

// An address list as typed ("a@x.mx; Ana López <ana@y.mx>, b@z.mx"): entries split at ';' or ',',
// trimmed, empty ones dropped; a non-ASCII display name becomes an encoded word. The entries
// joined by ", " (folded as a header would be when written with addressHeader).
std::string addressHeader(std::string_view name, std::string_view addresses);
// The entries of an address list, trimmed, without empty ones.
std::vector<std::string> splitAddresses(std::string_view addresses);

// A parameter `name` with the value `value`, for Content-Type and Content-Disposition:
// `name="value"` for plain ASCII; otherwise `name*=UTF-8''...` percent-encoded, split into
// continuations `name*0*=...; name*1*=...` when long. Continuations are joined by ";\r\n ".
std::string parameter(std::string_view name, std::string_view value);

// "Mon, 14 Dec 2026 11:57:20 -0600": English day and month names whatever the locale, local time
// with its offset from UTC.
std::string rfc5322Date(std::time_t when);

// A MIME type for a file name by its extension; "application/octet-stream" when unknown.
std::string contentTypeFor(std::string_view fileName);

}  // namespace office::mime
