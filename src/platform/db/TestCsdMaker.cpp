#include "platform/db/TestCsdMaker.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

TestCsdFiles makeTestCsd(const TestCsdRequest& r) {
    std::filesystem::create_directories(r.folder);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(2048), EVP_PKEY_free);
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
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0) csdFailed();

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
