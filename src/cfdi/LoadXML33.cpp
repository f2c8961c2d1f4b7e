/*
 * Fills a document record from a parsed 3.3 voucher. LoadXML33 finds the root node and then runs a
 * fixed chain of readers that write straight into the same record, so a later step can build on or
 * replace what an earlier one stored. The header, the related vouchers and the two parties are
 * read here; concepts, taxes, complements and the stamp go to readers declared in other headers.
 * The order matters: the payroll reader clears the lines the concepts gave, and the payment reader
 * replaces the total. The scope decides whether the look-up of the currency and the last two steps
 * run.
 */
#include "cfdi/LoadXML33.h"

#include "cfdi/CfdiNormalisation.h"
#include "cfdi/CfdiReadingRules.h"
#include "cfdi/ConceptTaxes33.h"
#include "cfdi/LoadXML.h"
#include "cfdi/LoadXML32.h"
#include "cfdi/PaymentComplementReader.h"
#include "cfdi/PayrollComplementReader.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "model/clsDocuments.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/report/AppFolders.h"
#include "runtime/Text.h"

namespace cfdi {

using namespace reading;

namespace {

// The paths depend on nothing in the file being read, so one set serves every read; the empty
// argument stands for the voucher node itself.
struct HeaderNodes33 {
    Paths root = voucherPaths({});
    Paths relacionados = voucherPaths("CfdiRelacionados");
    Paths emisor = voucherPaths("Emisor");
    Paths receptor = voucherPaths("Receptor");
};

// The set is built on the first call and shared from then on; it is const because all reads use
// the same object.
const HeaderNodes33& headerNodes33() {
    static const HeaderNodes33 nodes;
    return nodes;
}

// The currency whose international symbol is the file's code; 0 when the catalogue has none.
std::int32_t currencyOfSymbol(const std::string& moneda) {
    return engine::toId(engine::getValue(
        model::dataLayer().DLookup("CurrencyID", "engRefCurrency", "IntlSymbol=?", {rt::Variant(moneda)})));
}

// Names are compared in lower case, so a new branch needs a lower-case literal. An attribute the
// file lacks leaves its field as it was, and a name without a branch is ignored.
void readVoucher33(model::clsDocument& doc, const xml::XmlElement& root, ReadingScope scope) {
    eachAttribute(root, [&](const std::string& name, std::string_view text) {
        if (name == "version") {
            doc.Version = text;
        } else if (name == "serie") {
            doc.FolioPrefix = text;
        } else if (name == "folio") {
            doc.Folio = text;
        } else if (name == "fecha") {
            // DateDocument takes the whole normalised text, while FechaEmision is converted from
            // its first 19 characters, the length of "2017-07-01T12:00:00", so anything after the
            // seconds stays out of the conversion. A shorter text is passed as it is.
            const std::string clean = voucherDate(text);
            doc.DateDocument = rt::Variant(clean);
            doc.FechaEmision = toDate(std::string_view(clean).substr(0, 19), "Fecha");
        } else if (name == "sello") {
            doc.SelloDigitalEmisor = text;
        } else if (name == "formapago") {
            doc.FormaDePago = text;
        } else if (name == "nocertificado") {
            doc.NoCertificadoEmisor = text;
        } else if (name == "certificado") {
            doc.CertificadoEmisor = text;
        } else if (name == "condicionesdepago") {
            doc.CondicionesDePago = text;
        } else if (name == "subtotal") {
            doc.SubTotal = toNumber(text, "SubTotal");
        } else if (name == "descuento") {
            doc.TotalDiscount = toNumber(text, "Descuento");
        } else if (name == "moneda") {
            doc.Moneda = text;
            if (scope == ReadingScope::Whole) doc.CurrencyID = currencyOfSymbol(doc.Moneda);
        } else if (name == "tipocambio") {
            // A TipoCambio that is present but blank gives 0 without going through toNumber; one
            // that is absent leaves Rate alone.
            doc.Rate = rt::Trim(text).empty() ? 0.0 : toNumber(text, "TipoCambio");
        } else if (name == "total") {
            // The two fields start equal but can part later: for a payment voucher with Total="0"
            // and a Monto of 1160.00, readPaymentComplement sets Total to 1160 and leaves
            // VoucherTotal at 0.
            doc.VoucherTotal = doc.Total = toNumber(text, "Total");
        } else if (name == "tipodecomprobante") {
            doc.TipoComprobante = text;
        } else if (name == "metodopago") {
            doc.MetodoDePago = text;
        } else if (name == "lugarexpedicion") {
            doc.LugarExpedicion = text;
        } else if (name == "confirmacion") {
            doc.Confirmacion = text;
        }
    });
}

// The text of the element's first attribute (namespace declarations are not attributes); "" when
// it has none.
std::string firstAttributeText(const xml::XmlElement& node) {
    std::string out;
    // A flag rather than a test for empty text, so that a first attribute whose value is empty is
    // still the answer and the second does not take its place.
    bool first = true;
    node.eachAttribute([&](std::string_view, std::string_view text) {
        if (first) out = text;
        first = false;
    });
    return out;
}

// Values are taken by position, not by name, which works because in 3.3 CfdiRelacionados carries
// just TipoRelacion and its children just UUID.
void readRelated33(model::clsDocument& doc, const xml::XmlElement& relacionados) {
    doc.CfdiRelacionadosTipoRelacion = firstAttributeText(relacionados);
    for (const xml::XmlElement& child : relacionados.children()) {
        // The cast gives null for an empty slot as well as for an object of another type, and a
        // new list is stored in both cases. As this happens inside the loop, a node without
        // children creates no list, and an existing list is added to.
        auto list = std::dynamic_pointer_cast<model::clsDocuments>(doc.CfdiRelacionados);
        if (!list) {
            list = std::make_shared<model::clsDocuments>();
            doc.CfdiRelacionados = list;
        }
        std::string key = "IDNew";
        list->Add(key, 0, 0, {})->UUID = firstAttributeText(child);
    }
}

// Rfc, Nombre and the party's other attributes; an empty name takes the RFC.
template <class Other>
void readParty33(const xml::XmlElement& node, std::string& rfc, std::string& nombre, Other&& other) {
    // rfc and nombre refer to fields of the record itself, so values land there at once; the
    // remaining names go to the caller's handler, which picks those its party has.
    eachAttribute(node, [&](const std::string& name, std::string_view text) {
        if (name == "rfc")
            rfc = text;
        else if (name == "nombre")
            nombre = text;
        else
            other(name, text);
    });
    // Done after the loop, because Nombre may stand before or after Rfc in the file.
    if (nombre.empty()) nombre = rfc;
}

void readParties33(model::clsDocument& doc, const xml::XmlDocument& parser) {
    const HeaderNodes33& n = headerNodes33();
    readParty33(requireNode(parser, n.emisor, "Emisor"), doc.RFCEmisor, doc.RazonSocialEmisor,
                [&](const std::string& name, std::string_view text) {
                    if (name == "regimenfiscal") doc.RegimenFiscal = text;
                });
    readParty33(requireNode(parser, n.receptor, "Receptor"), doc.RFCReceptor, doc.RazonSocialReceptor,
                [&](const std::string& name, std::string_view text) {
                    if (name == "residenciafiscal")
                        doc.ReceptorResidenciaFiscal = text;
                    else if (name == "numregidtrib")
                        doc.ReceptorNumRegIdTrib = text;
                    else if (name == "usocfdi")
                        doc.ReceptorUsoCFDI = text;
                });
}

// The stamp's original string through the engine and the stylesheet of the application data
// folder; a stylesheet that is missing fails the read rather than leave the string empty.
void readStampOriginalString(model::clsDocument& doc, const xml::XmlDocument& parser) {
    doc.CadenaOriginal =
        model::currentEngine().GetCadenaOriginalTFD(parser, report::applicationDataFile(kStampStylesheet));
}

}  // namespace

bool LoadXML33(model::clsDocument& doc, const xml::XmlDocument& Parser, ReadingScope scope) {
    return readGuarded([&] {
        const HeaderNodes33& n = headerNodes33();
        const auto root = findNode(Parser, n.root);
        // The body returns nothing, so readGuarded cannot tell this early exit, or the one for a
        // register row, from a finished read; only an exception marks a failure.
        if (!root) return;
        readVoucher33(doc, *root, scope);
        if (const auto relacionados = findNode(Parser, n.relacionados)) readRelated33(doc, *relacionados);
        readParties33(doc, Parser);
        readConcepts33(doc, Parser);
        readDocumentTaxes33(doc, Parser);
        readLocalTaxes(doc, Parser);
        // Has to run before the payroll reader, which empties the lines of a payroll voucher and
        // puts its own in their place.
        settleLineTaxTypes(doc);
        readPayrollComplement(doc, Parser);
        // Has to follow readVoucher33: it writes the payment's Monto over Total, and in the
        // reverse order the voucher's own Total would win.
        readPaymentComplement(doc, Parser, PaymentFields::Reader33);
        const bool stamped = readStamp(doc, Parser, true);
        // The exit comes after the stamp, so a register row still gets its UUID and stamp date.
        if (scope == ReadingScope::RegisterRow) return;
        if (stamped) readStampOriginalString(doc, Parser);
        // Comes last, when the payroll reader can no longer replace the lines.
        applyRegisterItems(doc);
    });
}

}  // namespace cfdi
