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
    v.sello.clear();
    SealedVoucher out;
    out.originalString = voucherOriginalString(voucherXml(v));
    v.sello = csd.sign(out.originalString);
    out.xml = voucherXml(v);
    return out;
}

}  // namespace fiscora
