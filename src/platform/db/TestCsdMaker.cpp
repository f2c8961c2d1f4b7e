#include "platform/db/TestCsdMaker.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>

#include "runtime/Error.h"

namespace platform::db {

namespace {

void writeCsdFile(const std::string& path, const std::string& bytes, mode_t mode) {
    std::filesystem::remove(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) rt::raise(rt::err::PathFileAccess, "No se pudo escribir " + path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            rt::raise(rt::err::PathFileAccess, "No se pudo escribir " + path);
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    ::chmod(path.c_str(), mode);
}

void csdFailed() { rt::raise(rt::err::AutomationError, "No se pudo crear el CSD de prueba."); }

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Ends the frame its numbers were taken in and frees it, clearing them.
void endAndFree(BN_CTX* ctx) {
    BN_CTX_end(ctx);
    BN_CTX_free(ctx);
}

// An RSA key of 2048 bits, two primes and public exponent 65537, made from two random primes of
// 1024 bits. OpenSSL's own generator for this size adds the SP 800-56B construction, which takes
// about three times as long, and every new demo database makes a key. The certificate's signature
// is verified with it afterwards (makeTestCsd), so a key whose exponents do not fit never leaves.
KeyPtr rsaKey2048() {
    KeyPtr none(nullptr, EVP_PKEY_free);
    // The numbers are the context's own: secure, so that they are cleared when it is freed.
    std::unique_ptr<BN_CTX, decltype(&endAndFree)> owner(BN_CTX_secure_new(), endAndFree);
    BN_CTX* ctx = owner.get();
    if (!ctx) return none;
    BN_CTX_start(ctx);
    std::array<BIGNUM*, 13> numbers{};
    for (BIGNUM*& number : numbers) number = BN_CTX_get(ctx);
    const auto [e, p, q, n, d, p1, q1, lambda, dp, dq, qInv, gap, gcd] = numbers;
    // The last one given means all were.
    if (!gcd || !BN_set_word(e, RSA_F4)) return none;
    for (bool found = false; !found;) {
        if (!BN_generate_prime_ex2(p, 1024, 0, nullptr, nullptr, nullptr, ctx) ||
            !BN_generate_prime_ex2(q, 1024, 0, nullptr, nullptr, nullptr, ctx) || !BN_mul(n, p, q, ctx) ||
            !BN_sub(gap, p, q))
            return none;
        // A modulus of exactly 2048 bits, primes apart in their top 100 bits, and a private exponent
        // (e's inverse modulo lcm(p-1, q-1)) larger than 2^1024; otherwise two other primes.
        if (BN_num_bits(n) != 2048 || BN_num_bits(gap) <= 1024 - 100) continue;
        if (!BN_sub(p1, p, BN_value_one()) || !BN_sub(q1, q, BN_value_one()) || !BN_gcd(gcd, p1, q1, ctx) ||
            !BN_mul(lambda, p1, q1, ctx) || !BN_div(lambda, nullptr, lambda, gcd, ctx))
            return none;
        if (!BN_mod_inverse(d, e, lambda, ctx)) {
            ERR_clear_error();
            continue;
        }
        found = BN_num_bits(d) > 1024;
    }
    if (!BN_mod(dp, d, p1, ctx) || !BN_mod(dq, d, q1, ctx) || !BN_mod_inverse(qInv, q, p, ctx)) return none;
    std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> build(OSSL_PARAM_BLD_new(), OSSL_PARAM_BLD_free);
    if (!build) return none;
    const std::pair<const char*, const BIGNUM*> parts[] = {
        {OSSL_PKEY_PARAM_RSA_N, n},          {OSSL_PKEY_PARAM_RSA_E, e},
        {OSSL_PKEY_PARAM_RSA_D, d},          {OSSL_PKEY_PARAM_RSA_FACTOR1, p},
        {OSSL_PKEY_PARAM_RSA_FACTOR2, q},    {OSSL_PKEY_PARAM_RSA_EXPONENT1, dp},
        {OSSL_PKEY_PARAM_RSA_EXPONENT2, dq}, {OSSL_PKEY_PARAM_RSA_COEFFICIENT1, qInv}};
    for (const auto& [name, value] : parts)
        if (!OSSL_PARAM_BLD_push_BN(build.get(), name, value)) return none;
    std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(build.get()),
                                                                   OSSL_PARAM_free);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> make(
        EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY* key = nullptr;
    if (!params || !make || EVP_PKEY_fromdata_init(make.get()) != 1 ||
        EVP_PKEY_fromdata(make.get(), &key, EVP_PKEY_KEYPAIR, params.get()) != 1)
        return none;
    return KeyPtr(key, EVP_PKEY_free);
}

}  // namespace

TestCsdFiles makeTestCsd(const TestCsdRequest& r) {
    std::filesystem::create_directories(r.folder);
    const KeyPtr key = rsaKey2048();
    if (!key) csdFailed();
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    X509_set_version(cert.get(), 2);
    // The serial's bytes are the digits in ASCII, as in the SAT's certificates.
    BIGNUM* bn =
        BN_bin2bn(reinterpret_cast<const unsigned char*>(r.serial.data()), static_cast<int>(r.serial.size()), nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), r.validFromDays * 86400L);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), r.validToDays * 86400L);
    X509_NAME* name = X509_get_subject_name(cert.get());
    const auto add = [&](const char* field, const std::string& value) {
        X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(value.c_str()),
                                   -1, -1, 0);
    };
    add("CN", r.name.empty() ? r.rfc : r.name);
    add("O", r.name.empty() ? r.rfc : r.name);
    add("x500UniqueIdentifier", r.rfc + " / ");
    add("serialNumber", " / ");
    X509_set_issuer_name(cert.get(), name);
    X509_set_pubkey(cert.get(), key.get());
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0 || X509_verify(cert.get(), key.get()) != 1) csdFailed();

    unsigned char* der = nullptr;
    const int derSize = i2d_X509(cert.get(), &der);
    if (derSize <= 0) csdFailed();
    const std::string cerBytes(reinterpret_cast<char*>(der), static_cast<std::size_t>(derSize));
    OPENSSL_free(der);

    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    std::string password = r.password;
    if (i2d_PKCS8PrivateKey_bio(bio.get(), key.get(), EVP_aes_256_cbc(), password.data(),
                                static_cast<int>(password.size()), nullptr, nullptr) != 1)
        csdFailed();
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    const std::string keyBytes(data, static_cast<std::size_t>(size));

    TestCsdFiles files;
    const std::string base = (std::filesystem::path(r.folder) / r.baseName).string();
    files.cer = base + ".cer";
    files.key = base + ".key";
    files.passwordFile = base + ".password";
    writeCsdFile(files.cer, cerBytes, 0644);
    writeCsdFile(files.key, keyBytes, 0600);
    writeCsdFile(files.passwordFile, r.password + "\n", 0600);
    return files;
}

}  // namespace platform::db
