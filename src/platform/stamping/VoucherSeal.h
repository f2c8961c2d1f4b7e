// Sealing a voucher: the certificate's number and text go on it, its original string is taken by
// the SAT's 3.3 rules (the stylesheet of the application's data folder), and the CSD's key signs
// that string (SHA-256 with RSA) into its Sello.
#pragma once

#include <string>

#include "platform/stamping/CfdiVoucher.h"

namespace fiscora {

class CsdSigner;

struct SealedVoucher {
    std::string originalString;
    std::string xml;  // the sealed voucher
};

// The original string of a CFDi 3.3 (voucher XML text). Raises when the text is not well-formed
// or the stylesheet cannot run.
std::string voucherOriginalString(const std::string& xmlText);

// Seals `v` with the loaded CSD and gives its original string and sealed XML.
SealedVoucher sealVoucher(CfdiVoucher& v, const CsdSigner& csd);

}  // namespace fiscora
