/*
 * Copies the first payment and the stamp of a CFDi into the document record. The two readers are
 * independent: each finds its own node and leaves the record alone when the node is absent. The
 * payment reader takes the payment's attributes, then its children as related documents, and for
 * the 3.3 reader ends by replacing the record's Total, so it has to run after the voucher's own
 * attributes have been read.
 */
#include "cfdi/PaymentComplementReader.h"

#include <memory>

#include "cfdi/CfdiReadingRules.h"
#include "model/EngineAccess.h"
#include "model/clsDoctoRelacionados.h"
#include "model/clsDocument.h"

namespace cfdi {

using namespace reading;

namespace {

struct PaymentNodes {
    // The container is needed beside its first payment because the payments are counted on it.
    Paths pagos = complementPaths("pago", "pago10", "Pagos");
    Paths pago = complementPaths("pago", "pago10", "Pagos/Pago");
};

const PaymentNodes& paymentNodes() {
    static const PaymentNodes nodes;
    return nodes;
}

// Called once per related document: the first call may create the list and later ones find it. A
// payment without children therefore leaves the slot as it was, and entries already there are
// kept.
std::shared_ptr<model::clsDoctoRelacionados> relatedDocuments(model::clsDocument& doc) {
    auto list = std::dynamic_pointer_cast<model::clsDoctoRelacionados>(doc.DoctoRelacionados);
    if (!list) {
        list = std::make_shared<model::clsDoctoRelacionados>();
        doc.DoctoRelacionados = list;
    }
    return list;
}

}  // namespace

void readPaymentComplement(model::clsDocument& doc, const xml::XmlDocument& Parser, PaymentFields fields) {
    const bool all = fields == PaymentFields::Reader33;
    bool monto = false;
    const auto pagos = findNode(Parser, paymentNodes().pagos);
    if (!pagos) return;
    const auto pago = findNode(Parser, paymentNodes().pago);
    if (!pago) return;
    // The "!all" branch splits the chain: the nine names above it are read for both versions, the
    // six below only for Reader33, so the place of a new branch decides who gets it. Its return
    // ends the handling of that one attribute, not the loop.
    eachAttribute(*pago, [&](const std::string& name, std::string_view text) {
        if (name == "fechapago")
            doc.FechaPago = text;
        else if (name == "formadepagop")
            doc.FormaDePagoP = text;
        else if (name == "monedap")
            doc.MonedaP = text;
        else if (name == "tipocambiop")
            doc.TipoCambioP = text;
        else if (name == "monto") {
            doc.Monto = text;
            // Remembers that this payment gave the amount, since doc.Monto alone could still hold
            // text from before the read.
            monto = true;
        } else if (name == "rfcemisorctaord")
            doc.RfcEmisorCtaOrd = text;
        else if (name == "nombancoordext")
            doc.NomBancoOrdExt = text;
        else if (name == "ctaordenante")
            doc.CtaOrdenante = text;
        else if (name == "ctabeneficiario")
            doc.CtaBeneficiario = text;
        else if (!all)
            return;
        else if (name == "rfcemisorctaben")
            doc.RfcEmisorCtaBen = text;
        else if (name == "numoperacion")
            doc.NumOperacion = text;
        else if (name == "tipocadpago")
            doc.TipoCadPago = text;
        else if (name == "certpago")
            doc.CertPago = text;
        else if (name == "cadpago")
            doc.CadPago = text;
        else if (name == "sellopago")
            doc.SelloPago = text;
    });
    for (const xml::XmlElement& child : pago->children()) {
        const auto related = relatedDocuments(doc)->Add("IDNew");
        eachAttribute(child, [&](const std::string& name, std::string_view text) {
            if (name == "iddocumento")
                related->IdDocumento = text;
            else if (name == "serie")
                related->Serie = text;
            else if (name == "folio")
                related->Folio = text;
            else if (name == "monedadr")
                related->MonedaDR = text;
            else if (name == "metododepagodr")
                related->MetodoDePagoDR = text;
            else if (name == "numparcialidad")
                related->NumParcialidad = toInteger(text, "NumParcialidad");
            else if (name == "impsaldoant")
                related->ImpSaldoAnt = toNumber(text, "ImpSaldoAnt");
            else if (name == "imppagado")
                related->ImpPagado = toNumber(text, "ImpPagado");
            else if (name == "impsaldoinsoluto")
                related->ImpSaldoInsoluto = toNumber(text, "ImpSaldoInsoluto");
            else if (all && name == "tipocambiodr")
                related->TipoCambioDR = toNumber(text, "TipoCambioDR");
        });
    }
    // With Monto="1160.00" Total becomes 1160, where a 3.3 payment voucher has 0 as its own Total.
    // Without the attribute an empty text is converted instead, so an older doc.Monto is never
    // used.
    if (all) doc.Total = toNumber(monto ? std::string_view(doc.Monto) : std::string_view(), "Monto");
    // Payments beyond the first are not read: the user is told rather than left to miss them.
    const int payments = pagos->countChildren("Pago");
    // Shown after the first payment is fully stored, so the message does not affect what was read.
    if (payments > 1)
        model::showInformation("LoadXML",
                               "El archivo contiene " + std::to_string(payments) + " pagos; solo se leyó el primero.");
}

bool readStamp(model::clsDocument& doc, const xml::XmlDocument& Parser, bool provider) {
    const auto stamp = findNode(Parser, stampPaths());
    // The caller can use false to skip work that needs a stamp, as LoadXML33 does with the
    // original string.
    if (!stamp) return false;
    // selloCFD is the stamp's copy of the voucher's seal and is kept apart from
    // SelloDigitalEmisor, which comes from the voucher itself.
    eachAttribute(*stamp, [&](const std::string& name, std::string_view text) {
        if (name == "uuid")
            doc.UUID = text;
        else if (name == "fechatimbrado")
            doc.FechaTimbrado = toTimestamp(text, "FechaTimbrado");
        else if (name == "sellocfd")
            doc.selloCFD = text;
        else if (name == "nocertificadosat")
            doc.noCertificadoSAT = text;
        else if (name == "sellosat")
            doc.selloSAT = text;
        else if (provider && name == "rfcprovcertif")
            doc.RFCPAC = text;
    });
    return true;
}

}  // namespace cfdi
