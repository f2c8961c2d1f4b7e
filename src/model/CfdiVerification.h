// The SAT's verification text of a CFDi, which its printed QR code carries: for version 3.3 the
// address of the SAT's verification page with id, re, rr, tt and fe; for any other version the
// older query text with re, rr, tt and id. Values are written as they stand (the SAT's format).
#pragma once

#include <string>

namespace model {

inline constexpr const char* kSatVerificationPage = "https://verificacfdi.facturaelectronica.sat.gob.mx/default.aspx";

// The total with at least ten integer digits and exactly six decimals, point as separator,
// whatever the process's locale: 1160.5 gives "0000001160.500000".
std::string verificationTotal(double total);

class clsDocument;

// The total the SAT verifies a CFDi read from XML by: the voucher's own Total attribute for a
// payment CFDi ("P", whose Total holds the paid amount), the record's Total for any other.
double voucherTotalOf(const clsDocument& doc);

std::string verificationText(const std::string& version, const std::string& uuid, const std::string& rfcEmisor,
                             const std::string& rfcReceptor, double total, const std::string& sealEmisor);

}  // namespace model
