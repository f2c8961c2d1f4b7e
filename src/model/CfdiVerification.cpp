/*
 * Formats a voucher's total and builds from it the text that a document's QR code carries.
 * GetQRCode passes the document's own fields through verificationText, which pads the total, and
 * hands the finished text to the engine.
 */
#include "model/CfdiVerification.h"

#include <charconv>

namespace model {

std::string verificationTotal(double total) {
    // The largest double has 309 integer digits; with sign, point and six decimals it still fits,
    // so the conversion cannot run out of room.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, total, std::chars_format::fixed, 6);
    std::string text(buffer, result.ptr);
    // The sign is set aside so that the zeros go between it and the digits: -5 gives
    // "-0000000005.000000".
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.erase(0, 1);
    const std::size_t point = text.find('.');
    if (point < 10) text.insert(0, 10 - point, '0');
    return negative ? "-" + text : text;
}

std::string verificationText(const std::string& version, const std::string& uuid, const std::string& rfcEmisor,
                             const std::string& rfcReceptor, double total, const std::string& sealEmisor) {
    if (version == "3.3") {
        const std::string fe = sealEmisor.size() > 8 ? sealEmisor.substr(sealEmisor.size() - 8) : std::string();
        return std::string(kSatVerificationPage) + "?id=" + uuid + "&re=" + rfcEmisor + "&rr=" + rfcReceptor +
               "&tt=" + verificationTotal(total) + "&fe=" + fe;
    }
    return "?re=" + rfcEmisor + "&rr=" + rfcReceptor + "&tt=" + verificationTotal(total) + "&id=" + uuid;
}

}  // namespace model

#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "platform/engine/Engine.h"

namespace model {

double voucherTotalOf(const clsDocument& doc) { return doc.TipoComprobante == "P" ? doc.VoucherTotal : doc.Total; }

std::string clsDocument::GetQRCode() const {
    return currentEngine().GetQRCode(
        verificationText(Version, UUID, RFCEmisor, RFCReceptor, voucherTotalOf(*this), SelloDigitalEmisor));
}

std::string clsDocument::GetWSDomain() const { return currentEngine().GetDefaultValue("WSDomain"); }

}  // namespace model
