// The CSD of test: an RSA 2048 key the SAT would take, its certificate, and the key's file
// encrypted with the password the password file holds.
#include <gtest/gtest.h>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SchemaTestSupport.h"
#include "platform/db/TestCsdMaker.h"

namespace fs = std::filesystem;
using schematest::fileBytes;

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

KeyPtr privateKeyOf(const platform::db::TestCsdFiles& files, std::string password) {
    const std::string der = fileBytes(files.key);
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(der.data(), static_cast<int>(der.size())), BIO_free);
    return KeyPtr(d2i_PKCS8PrivateKey_bio(bio.get(), nullptr, nullptr, password.data()), EVP_PKEY_free);
}

}  // namespace

TEST(TestCsdMaker, MakesAnRsa2048KeyOfTwoPrimesItsCertificateAndAPrivatePasswordFile) {
    const fs::path dir = fs::temp_directory_path() / ("test-csd-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    platform::db::TestCsdRequest r;
    r.folder = dir.string();
    r.rfc = "EKU9003173C9";
    r.name = "ESCUELA KEMPER URGATE";
    r.password = "12345678a";
    // A few keys, each made anew: every one must hold.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("key " + std::to_string(i));
        const platform::db::TestCsdFiles files = platform::db::makeTestCsd(r);
        EXPECT_EQ(fileBytes(files.passwordFile), "12345678a\n");
        struct stat st {};
        ASSERT_EQ(::stat(files.passwordFile.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_EQ(::stat(files.key.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        EXPECT_FALSE(privateKeyOf(files, "otra"));
        const KeyPtr key = privateKeyOf(files, "12345678a");
        ASSERT_TRUE(key);
        EXPECT_EQ(EVP_PKEY_get_base_id(key.get()), EVP_PKEY_RSA);
        EXPECT_EQ(EVP_PKEY_get_bits(key.get()), 2048);
        BIGNUM* e = nullptr;
        ASSERT_EQ(EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_RSA_E, &e), 1);
        EXPECT_TRUE(BN_is_word(e, 65537));
        BN_free(e);
        // OpenSSL's whole check: p and q prime, n = pq, d the inverse of e, the CRT values right.
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> check(EVP_PKEY_CTX_new(key.get(), nullptr),
                                                                          EVP_PKEY_CTX_free);
        EXPECT_EQ(EVP_PKEY_check(check.get()), 1);

        const std::string der = fileBytes(files.cer);
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(der.data());
        std::unique_ptr<X509, decltype(&X509_free)> cert(d2i_X509(nullptr, &bytes, static_cast<long>(der.size())),
                                                         X509_free);
        ASSERT_TRUE(cert);
        EXPECT_EQ(X509_check_private_key(cert.get(), key.get()), 1);
        EXPECT_EQ(X509_verify(cert.get(), key.get()), 1);
    }
    fs::remove_all(dir);
}
