#include "platform/engine/WebContent.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/engine/LibCurl.h"
#include "runtime/Error.h"

namespace engine {

DOCUMENTS_USE_LIBCURL

namespace {

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

[[noreturn]] void refuse(const std::string& text) { rt::raise(kWebRequestError, text); }

struct UrlParts {
    std::string scheme;
    std::string host;
};

UrlParts partsOf(const std::string& url) {
    std::unique_ptr<CURLU, decltype(curl_url_cleanup.target())> u(curl_url(), curl_url_cleanup.target());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        refuse("La dirección no es válida: " + addressWithoutCredentials(url));
    UrlParts parts;
    char* part = nullptr;
    if (curl_url_get(u.get(), CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
        parts.scheme = part;
        curl_free(part);
    }
    if (curl_url_get(u.get(), CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        parts.host = part;
        curl_free(part);
    }
    return parts;
}

bool isLoopback(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]" || host == "::1";
}

struct Received {
    std::string body;
    std::size_t cap = 0;
    bool overCap = false;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* r = static_cast<Received*>(user);
    const size_t n = size * count;
    if (r->body.size() + n > r->cap) {
        r->overCap = true;
        return 0;  // stops the transfer
    }
    r->body.append(data, n);
    return n;
}

// Why a transfer failed, in Spanish.
std::string failureText(CURLcode rc) {
    switch (rc) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return "no se encontró el servidor";
        case CURLE_COULDNT_CONNECT:
            return "no se pudo conectar con el servidor";
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            return "no se pudo verificar el certificado del servidor";
        case CURLE_SSL_CONNECT_ERROR:
            return "no se pudo establecer la conexión segura";
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "el protocolo no está permitido";
        case CURLE_GOT_NOTHING:
            return "el servidor cerró la conexión sin responder";
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return "la comunicación con el servidor se interrumpió";
        default:
            return "error de comunicación " + std::to_string(static_cast<int>(rc));
    }
}

}  // namespace

std::string addressWithoutCredentials(const std::string& url) {
    const std::size_t scheme = url.find("://");
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t end = std::min(url.find_first_of("/?#", start), url.size());
    const std::size_t at = url.rfind('@', end == 0 ? 0 : end - 1);
    if (at == std::string::npos || at < start) return url;
    return url.substr(0, start) + url.substr(at + 1);
}

std::string urlEncode(const std::string& value) {
    globalInit();
    std::unique_ptr<CURL, decltype(curl_easy_cleanup.target())> curl(curl_easy_init(), curl_easy_cleanup.target());
    if (!curl) refuse("No se pudo preparar la conexión.");
    char* out = curl_easy_escape(curl.get(), value.c_str(), static_cast<int>(value.size()));
    std::string text = out ? out : "";
    curl_free(out);
    return text;
}

std::string webRequest(const std::string& url, const WebLimits& limits, bool post, const std::string& formBody) {
    globalInit();
    const std::string shown = addressWithoutCredentials(url);
    const UrlParts parts = partsOf(url);
    const bool plainAllowed = limits.loopbackHttp && parts.scheme == "http" && isLoopback(parts.host);
    if (parts.scheme != "https" && !plainAllowed) refuse("Solo se permiten direcciones https: " + shown);

    std::unique_ptr<CURL, decltype(curl_easy_cleanup.target())> curl(curl_easy_init(), curl_easy_cleanup.target());
    if (!curl) refuse("No se pudo preparar la conexión.");
    CURL* c = curl.get();
    Received received;
    received.cap = limits.maxBytes;
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, plainAllowed ? "http" : "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, limits.caFile.c_str());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.timeoutMs);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &received);
    if (post) {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, formBody.c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(formBody.size()));
    }
    const CURLcode rc = curl_easy_perform(c);
    if (received.overCap) refuse("La respuesta de " + shown + " excede el tamaño permitido.");
    if (rc == CURLE_OPERATION_TIMEDOUT) refuse("No hubo respuesta de " + shown + " en el tiempo permitido.");
    if (rc != CURLE_OK) refuse("No se pudo leer " + shown + ": " + failureText(rc) + ".");
    long httpStatus = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &httpStatus);
    if (httpStatus != 200)
        refuse("El servidor " + shown + " respondió con el código " + std::to_string(httpStatus) + ".");
    return received.body;
}

std::string GetWebContent(const std::string& url) { return webRequest(url, WebLimits{}); }

}  // namespace engine
