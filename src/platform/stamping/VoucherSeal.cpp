/*
 * Turns a voucher into sealed XML while writing its text only once. The certificate fields go on
 * before the text is written, because the signed string is derived from that text. The caller's
 * voucher keeps the certificate data and the new seal.
 */
#include "platform/stamping/VoucherSeal.h"

#include "platform/report/AppFolders.h"
#include "platform/stamping/CsdSigner.h"
#include "platform/stamping/VoucherXml.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XsltStylesheets.h"
#include "runtime/Error.h"

namespace fiscora {

std::string voucherOriginalString(const std::string& xmlText) {
    xml::XmlDocument doc;
    doc.refuseDocumentType();
    if (!doc.loadText(xmlText))
        rt::raise(rt::err::AutomationError, "El comprobante no es un XML válido: " + doc.error());
    return xml::XsltStylesheets::transform(doc.native(), report::applicationDataFile("cadenaoriginal_3_3.xslt"));
}

SealedVoucher sealVoucher(CfdiVoucher& v, const CsdSigner& csd) {
    v.noCertificado = csd.noCertificado();
    v.certificado = csd.certificado();
    // An old seal left here would be written into the text, and the insertion below would add a
    // second Sello attribute.
    v.sello.clear();
    SealedVoucher out;
    // Written once: the seal (base64, nothing to escape) goes into the text where it stands.
    std::size_t sealAt = 0;
    out.xml = voucherXml(v, sealAt);
    out.originalString = voucherOriginalString(out.xml);
    v.sello = csd.sign(out.originalString);
    out.xml.insert(sealAt, " Sello=\"" + v.sello + "\"");
    return out;
}

}  // namespace fiscora
