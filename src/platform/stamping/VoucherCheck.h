// The checks a voucher passes before it leaves for the provider: the SAT's 3.3 rules the data can
// break (mandatory attributes, the patterns of RFC, UUID and postal code, the catalogue keys in
// use, positive quantities and bases, amounts and sums that agree).
#pragma once

#include <string>

#include "platform/stamping/CfdiVoucher.h"

namespace engine {
class DataLayer;
}

namespace fiscora {

// "" when the voucher may be sent; otherwise one Spanish sentence naming the field (and the line)
// that is wrong. Catalogue keys are looked up in the SAT catalogues of the database; each tax's
// TasaOCuota is checked against the SAT's c_TasaOCuota for its Impuesto and TipoFactor (an exempt
// transfer carries neither rate nor amount). Fecha is the time of issue, at most 72 hours before
// `now` and not after it (seconds since the epoch; 0: the current time).
std::string voucherProblem(const CfdiVoucher& v, engine::DataLayer& db, long long now = 0);

// "" when the voucher's Fecha lies inside the CSD's validity (seconds since the epoch, as
// CsdSigner gives them); otherwise the reason, naming Fecha.
std::string voucherCertificateProblem(const CfdiVoucher& v, long long validFrom, long long validTo);

// The SAT's limits of a concept tax's Importe: from (Base - half a unit of Base's last decimal) x
// TasaOCuota truncated to `decimals`, up to (Base + half a unit) x TasaOCuota rounded up. Base is
// written with `decimals` decimals. Any amount between them is valid.
struct AmountLimits {
    double lower = 0, upper = 0;
};
AmountLimits taxAmountLimits(double base, double rate, int decimals);

// True for an RFC of the SAT's form (12 characters for companies, 13 for persons).
bool isRfc(const std::string& text);

}  // namespace fiscora
