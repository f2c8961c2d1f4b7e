// Makes a CSD of test (not issued by the SAT) the way the SAT hands one out: an RSA 2048 key,
// a certificate (.cer, DER) with the RFC in its subject and a 20-digit serial, the key as PKCS#8
// DER encrypted with a password (.key), and the password in a file only its owner can read. The
// demo company and the tests make theirs at run time; nothing of it is shipped.
#pragma once

#include <string>

namespace platform::db {

struct TestCsdFiles {
    std::string cer;
    std::string key;
    std::string passwordFile;
};

struct TestCsdRequest {
    std::string folder;  // created when missing
    std::string baseName = "csd";
    std::string rfc;
    std::string name;
    std::string password;
    std::string serial = "30001000000400002434";  // 20 digits
    long validFromDays = -1;                      // from now
    long validToDays = 365 * 4;
};

// Writes the three files and gives their paths. Raises 75 when a file cannot be written.
TestCsdFiles makeTestCsd(const TestCsdRequest& r);

}  // namespace platform::db
