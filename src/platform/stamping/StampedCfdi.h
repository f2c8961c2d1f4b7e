// The provider's answer to a stamp, taken only when it is the voucher that was sent: the stamped
// CFDi must carry the seal sent (on the voucher and in its stamp's SelloCFD) and a stamp
// (tfd:TimbreFiscalDigital) with a UUID of the SAT's form, the same the answer named.
#pragma once

#include <string>

#include "platform/stamping/CfdiVoucher.h"

namespace fiscora {

struct StampedCfdi {
    std::string version;  // of the stamp: "1.1"
    std::string uuid;
    std::string fechaTimbrado;
    std::string rfcProvCertif;
    std::string selloCFD;
    std::string noCertificadoSAT;
    std::string selloSAT;
};

// "" when `xml` is the sealed voucher stamped (`out` filled); otherwise the reason in Spanish.
std::string readStampedCfdi(const std::string& xml, const std::string& sentSeal, const std::string& answeredUuid,
                            StampedCfdi& out);

// The header of a sealed voucher as its XML writes it, what storing its stamp needs: series, folio,
// date, seal, certificate, amounts, currency, kind, form and method of payment, the parties' RFC,
// the receiver's name and use. "" when read, else the reason in Spanish.
std::string readVoucherHeader(const std::string& xml, CfdiVoucher& v);

}  // namespace fiscora
