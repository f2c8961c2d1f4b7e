// Requests to web addresses through libcurl, with the checks every caller needs: https with
// certificate and host checks (plain http only to this machine, when the caller allows it), no
// redirects, a time limit and a cap on the size of the answer.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

struct WebLimits {
    long timeoutMs = 20000;                  // the whole transfer, connection included
    std::size_t maxBytes = 2 * 1024 * 1024;  // a longer answer is refused
    bool loopbackHttp = false;               // plain http allowed to 127.0.0.1, ::1 and localhost
    std::string caFile;                      // certificates to trust instead of the system's, if set
};

// Error number raised by a refused or failed request; its description says why, in Spanish, and
// names the address without its credentials.
inline constexpr int kWebRequestError = 5;

// The body found at `url` (GET), or the answer to a POST of `formBody` (form-encoded) when
// `post` is set. Raises kWebRequestError for an address that is not allowed, a transfer that
// fails, times out or is cut short, an answer over the cap, or an HTTP status other than 200.
std::string webRequest(const std::string& url, const WebLimits& limits, bool post = false,
                       const std::string& formBody = {});

// `url` as it may be shown or stored: without the user and password it may carry
// ("https://user:secret@host/x" gives "https://host/x").
std::string addressWithoutCredentials(const std::string& url);

// `value` escaped for a form body or a query.
std::string urlEncode(const std::string& value);

// The engine's GetWebContent: the content at an https address, with the default limits.
std::string GetWebContent(const std::string& url);

}  // namespace engine
