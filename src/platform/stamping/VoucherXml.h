// The voucher written as CFDi 3.3 XML text: attributes in the schema's order, amounts with the
// currency's decimals, rates with six, optional attributes left out when empty. The seal, the
// certificate number and the certificate are written when the voucher carries them.
#pragma once

#include <cstddef>
#include <string>

#include "platform/stamping/CfdiVoucher.h"

namespace fiscora {

std::string voucherXml(const CfdiVoucher& v);
// The same, with `sealAt` set to where the Sello attribute stands (or would stand when the voucher
// carries none): the sealed text is this one with ` Sello="..."` put there.
std::string voucherXml(const CfdiVoucher& v, std::size_t& sealAt);

// An amount with `decimals` decimals, the C locale's point ("1160.50").
std::string amountText(double amount, int decimals);

}  // namespace fiscora
