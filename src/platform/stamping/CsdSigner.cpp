/*
 * Loads a digital seal certificate with its private key, seals text with them and checks seals
 * made by others. load runs its checks on local objects and fills state_ only after the last one
 * passes, so a signer holds a matching pair or nothing. sign needs that state, while verify and
 * serialOf work only from the base64 text they are given. The key and certificate files are DER,
 * and seals and certificates leave as base64.
 */
#include "platform/stamping/CsdSigner.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

#include "runtime/Error.h"

namespace fiscora {

namespace {

// Applies alike to the certificate, the key and the password file: 65536 bytes pass, one more is
// refused.
constexpr std::size_t kMaxCsdFile = 64 * 1024;

// These deleters let unique_ptr own the OpenSSL objects, so the many early returns in load release
// whatever was opened up to that point.
struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct MdFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using BioPtr = std::unique_ptr<BIO, BioFree>;
using MdPtr = std::unique_ptr<EVP_MD_CTX, MdFree>;

// A small regular file read whole; false when it is missing, not a regular file or too large.
bool readSmallFile(const std::string& path, std::string& out) {
    // Type and size are checked before opening, because reading a pipe or a device could block or
    // never end.
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > kMaxCsdFile)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// d2i_X509 moves the pointer it is given, hence the local p. The result is null when the bytes are
// no DER certificate, and each caller tests for that.
X509Ptr certificateOf(std::string_view der) {
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    return X509Ptr(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
}

// Gives the serial as digits in one of two ways. Bytes that are all ASCII digits are taken as
// text, so 0x30 0x31 gives "01" with its leading zero kept; other serials are written as a decimal
// number, so 0x01 0x00 gives "256". An unreadable serial gives "".
std::string serialText(const X509* cert) {
    const ASN1_INTEGER* serial = X509_get0_serialNumber(cert);
    if (!serial) return {};
    const unsigned char* data = ASN1_STRING_get0_data(serial);
    const int length = ASN1_STRING_length(serial);
    // The SAT writes its 20-digit numbers as the serial's bytes in ASCII.
    std::string ascii(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    bool digitsOnly = !ascii.empty();
    for (const char c : ascii) digitsOnly = digitsOnly && std::isdigit(static_cast<unsigned char>(c));
    if (digitsOnly) return ascii;
    BIGNUM* bn = ASN1_INTEGER_to_BN(serial, nullptr);
    if (!bn) return {};
    char* dec = BN_bn2dec(bn);
    std::string out = dec ? dec : "";
    OPENSSL_free(dec);
    BN_free(bn);
    return out;
}

// The subject's text: every entry's value, joined by blanks.
std::string subjectText(const X509* cert) {
    const X509_NAME* name = X509_get_subject_name(cert);
    std::string out;
    for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
        const ASN1_STRING* value = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, i));
        unsigned char* utf8 = nullptr;
        const int n = ASN1_STRING_to_UTF8(&utf8, value);
        // The blanks on both sides keep neighbouring entries apart, so a match in subjectHoldsRfc
        // cannot run from one value into the next.
        if (n > 0) out += " " + std::string(reinterpret_cast<char*>(utf8), static_cast<std::size_t>(n)) + " ";
        OPENSSL_free(utf8);
    }
    return out;
}

// Looks for rfc as a whole word. With "AB1", the subject " AB1 / X " matches, but " XAB1 " and "
// AB12 " do not, because a letter or digit touches the match. The search goes on one character
// after each rejected match, so a later whole one is still found. An empty rfc is refused first,
// as find would match it anywhere.
bool subjectHoldsRfc(const X509* cert, const std::string& rfc) {
    if (rfc.empty()) return false;
    const std::string subject = subjectText(cert);
    for (std::size_t at = subject.find(rfc); at != std::string::npos; at = subject.find(rfc, at + 1)) {
        const auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
        const bool startOk = at == 0 || !alnum(subject[at - 1]);
        const std::size_t end = at + rfc.size();
        if (startOk && (end >= subject.size() || !alnum(subject[end]))) return true;
    }
    return false;
}

// Used only in the messages of load, so an unreadable time becomes "?" instead of a failure. The
// day is the UTC one.
std::string dateText(const ASN1_TIME* t) {
    struct tm tm {};
    if (!ASN1_TIME_to_tm(t, &tm)) return "?";
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

// A certificate time as seconds since the epoch (0 when it cannot be read).
long long epochOf(const ASN1_TIME* t) {
    struct tm tm {};
    if (!ASN1_TIME_to_tm(t, &tm)) return 0;
    // timegm reads the fields as UTC, which is what ASN1_TIME_to_tm gives; mktime would shift the
    // result by the local time zone.
    return static_cast<long long>(timegm(&tm));
}

}  // namespace

std::string toBase64(std::string_view bytes) {
    if (bytes.empty()) return {};
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock adds. Five bytes need 4 * 2 + 1 = 9, and the resize to the returned 8 drops
    // the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Decodes base64 after removing white space, so text broken into lines is accepted. Bad input
// gives an empty string, the same as empty input, and callers treat both as unreadable.
std::string fromBase64(std::string_view text) {
    std::string clean;
    for (const char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) clean += c;
    if (clean.empty() || clean.size() % 4 != 0) return {};
    std::string out(clean.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
    if (n < 0) return {};
    std::size_t size = static_cast<std::size_t>(n);
    // EVP_DecodeBlock counts padding as zero bytes, so each "=" takes one byte off: "QUI=" decodes
    // to 3 bytes, of which 2 are kept, and "QQ==" keeps 1.
    if (clean.size() >= 1 && clean.back() == '=') --size;
    if (clean.size() >= 2 && clean[clean.size() - 2] == '=') --size;
    out.resize(size);
    return out;
}

// What a successful load leaves behind. The texts and times are worked out once there, so the
// accessors only read them.
struct CsdSigner::State {
    X509Ptr cert;
    KeyPtr key;
    std::string noCertificado;
    std::string certificado;
    long long validFrom = 0;
    long long validTo = 0;
};

// Defaulted below State, where the type is complete and can be destroyed.
CsdSigner::CsdSigner() = default;
CsdSigner::~CsdSigner() = default;
CsdSigner::CsdSigner(CsdSigner&&) noexcept = default;
CsdSigner& CsdSigner::operator=(CsdSigner&&) noexcept = default;

bool CsdSigner::loaded() const noexcept { return state_ != nullptr; }
const std::string& CsdSigner::noCertificado() const noexcept {
    // The accessor returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    return state_ ? state_->noCertificado : none;
}
long long CsdSigner::validFrom() const noexcept { return state_ ? state_->validFrom : 0; }
long long CsdSigner::validTo() const noexcept { return state_ ? state_->validTo : 0; }
const std::string& CsdSigner::certificado() const noexcept {
    static const std::string none;
    return state_ ? state_->certificado : none;
}

// Returns "" on success and otherwise a message for the user; bad files or a wrong password do not
// raise. The certificate is read first, then the password, then the key it opens, and the checks
// of dates, owner and matching pair follow.
std::string CsdSigner::load(const std::string& cerPath, const std::string& keyPath, const std::string& passwordFile,
                            const std::string& rfc, long long now) {
    // Dropped first, so a failed load leaves the signer unloaded and not still holding the
    // previous certificate.
    state_.reset();
    if (cerPath.empty() || keyPath.empty() || passwordFile.empty())
        return "La empresa no tiene configurado su certificado de sello digital (CSD): faltan las rutas del "
               "certificado, de la llave privada o del archivo de la contraseña.";
    std::string der;
    if (!readSmallFile(cerPath, der)) return "No se pudo leer el certificado del CSD: " + cerPath;
    X509Ptr cert = certificateOf(der);
    if (!cert) return "El archivo " + cerPath + " no es un certificado en formato DER (.cer).";

    // The password: a file its owner alone may read, never one the group or others can reach.
    struct stat st {};
    if (::stat(passwordFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return "No se pudo leer el archivo de la contraseña del CSD: " + passwordFile;
    // The mask covers the group and other bits: mode 600 leaves 0 and passes, mode 640 leaves 040
    // and is refused. The file must also belong to the user the process runs as.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 || st.st_uid != ::geteuid())
        return "El archivo de la contraseña del CSD " + passwordFile +
               " puede ser leído por otros usuarios; debe ser legible solo por su dueño (permisos 600).";
    // Line breaks at the end are cut off below, since an editor may add one and it would make the
    // password wrong. Other blanks stay, as they may belong to it.
    std::string password;
    if (!readSmallFile(passwordFile, password))
        return "No se pudo leer el archivo de la contraseña del CSD: " + passwordFile;
    while (!password.empty() && (password.back() == '\n' || password.back() == '\r')) password.pop_back();

    std::string keyDer;
    if (!readSmallFile(keyPath, keyDer)) return "No se pudo leer la llave privada del CSD: " + keyPath;
    // The BIO reads keyDer in place without copying it, so keyDer must stay unchanged until the
    // key is decoded.
    BioPtr bio(BIO_new_mem_buf(keyDer.data(), static_cast<int>(keyDer.size())));
    // With no callback, OpenSSL takes the last argument as the password itself, ending at its
    // first NUL.
    KeyPtr key(d2i_PKCS8PrivateKey_bio(bio.get(), nullptr, nullptr, password.data()));
    // Overwritten right after its only use and ahead of the returns below.
    std::fill(password.begin(), password.end(), '\0');
    if (!key)
        return "No se pudo abrir la llave privada del CSD: la contraseña no es la correcta o el archivo no es una "
               "llave PKCS#8 (.key).";

    // A positive now sets the moment to check against; zero or less means the system clock.
    const std::time_t at = now > 0 ? static_cast<std::time_t>(now) : std::time(nullptr);
    std::time_t when = at;
    if (X509_cmp_time(X509_get0_notBefore(cert.get()), &when) > 0)
        return "El certificado del CSD todavía no es válido: su vigencia empieza el " +
               dateText(X509_get0_notBefore(cert.get())) + ".";
    // X509_cmp_time also gives -1 for equal times, so the certificate already counts as expired at
    // the exact second of notAfter.
    if (X509_cmp_time(X509_get0_notAfter(cert.get()), &when) < 0)
        return "El certificado del CSD venció el " + dateText(X509_get0_notAfter(cert.get())) + ".";
    if (!subjectHoldsRfc(cert.get(), rfc)) return "El certificado del CSD no es del RFC " + rfc + " de la empresa.";
    // Compares the public halves. Without this check a key from another certificate would load and
    // produce seals that fail against the certificate sent along.
    if (X509_check_private_key(cert.get(), key.get()) != 1)
        return "La llave privada no corresponde al certificado del CSD.";

    auto state = std::make_unique<State>();
    state->noCertificado = serialText(cert.get());
    // The whole file as read, encoded in one line without breaks.
    state->certificado = toBase64(der);
    state->validFrom = epochOf(X509_get0_notBefore(cert.get()));
    state->validTo = epochOf(X509_get0_notAfter(cert.get()));
    // Moved only now, because the lines above still read from cert.
    state->cert = std::move(cert);
    state->key = std::move(key);
    state_ = std::move(state);
    return {};
}

// Gives the base64 of the SHA-256 signature of text. Calling it before a successful load raises an
// error, as does any failure in OpenSSL, so an empty seal is never returned in place of one.
std::string CsdSigner::sign(std::string_view text) const {
    if (!state_) rt::raise(rt::err::ObjectVariableNotSet, "El CSD no está cargado.");
    MdPtr ctx(EVP_MD_CTX_new());
    std::size_t size = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, state_->key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(text.data()), text.size()) !=
            1)
        rt::raise(rt::err::AutomationError, "No se pudo sellar el comprobante.");
    // The first EVP_DigestSign call, without a buffer, only reports the largest size. The second
    // one signs and sets size to the bytes written, to which the string is then cut.
    std::string sig(size, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &size,
                       reinterpret_cast<const unsigned char*>(text.data()), text.size()) != 1)
        rt::raise(rt::err::AutomationError, "No se pudo sellar el comprobante.");
    sig.resize(size);
    return toBase64(sig);
}

// Checks a seal with the public key inside the given certificate, whatever this signer has loaded.
// Input that cannot be decoded gives false, just like a seal that does not match.
bool CsdSigner::verify(const std::string& certificateBase64, std::string_view text, const std::string& sealBase64) {
    const X509Ptr cert = certificateOf(fromBase64(certificateBase64));
    if (!cert) return false;
    const KeyPtr key(X509_get_pubkey(cert.get()));
    const std::string sig = fromBase64(sealBase64);
    if (!key || sig.empty()) return false;
    MdPtr ctx(EVP_MD_CTX_new());
    // Compared with 1 because these calls can also return negative values on errors, which would
    // count as true in a plain test.
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                            reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1;
}

// Uses the same serialText as load, so the result can be compared directly with noCertificado().
// An unreadable certificate gives "".
std::string CsdSigner::serialOf(const std::string& certificateBase64) {
    const X509Ptr cert = certificateOf(fromBase64(certificateBase64));
    return cert ? serialText(cert.get()) : std::string();
}

}  // namespace fiscora
