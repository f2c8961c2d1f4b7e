// The company's CSD as the SAT issues it, read with OpenSSL: the certificate (.cer, DER) and the
// private key (.key, PKCS#8 DER encrypted with the key's password). The password is read from a
// file that only its owner may read or write. Loading refuses, with its reason in Spanish, a
// certificate that is expired or not yet valid, not of the issuer's RFC, or not matching the key.
//
//   fiscora::CsdSigner csd;
//   std::string why = csd.load(cerPath, keyPath, passwordFile, "AAA010101AAA");
//   if (why.empty()) seal = csd.sign(originalString);
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace fiscora {

class CsdSigner {
public:
    CsdSigner();
    ~CsdSigner();
    CsdSigner(CsdSigner&&) noexcept;
    CsdSigner& operator=(CsdSigner&&) noexcept;

    // "" when the CSD is loaded and fit to seal for `rfc`; otherwise the reason. `now` is the
    // moment the validity is checked against (seconds since the epoch; 0: the current time).
    std::string load(const std::string& cerPath, const std::string& keyPath, const std::string& passwordFile,
                     const std::string& rfc, long long now = 0);
    bool loaded() const noexcept;

    // The certificate number as the SAT writes it (the serial's 20 digits).
    const std::string& noCertificado() const noexcept;
    // The certificate's validity, in seconds since the epoch (0 when nothing is loaded).
    long long validFrom() const noexcept;
    long long validTo() const noexcept;
    // The certificate's DER in base64.
    const std::string& certificado() const noexcept;
    // SHA-256 with RSA over the text, in base64.
    std::string sign(std::string_view text) const;

    // True when `sealBase64` is the SHA-256 with RSA signature of `text` by the key of the
    // certificate `certificateBase64` (DER in base64).
    static bool verify(const std::string& certificateBase64, std::string_view text, const std::string& sealBase64);
    // The certificate number of a certificate in base64 DER; "" when it cannot be read.
    static std::string serialOf(const std::string& certificateBase64);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Base64 without line breaks, and back ("" for text that is not base64).
std::string toBase64(std::string_view bytes);
std::string fromBase64(std::string_view text);

}  // namespace fiscora
