/*
 * Reads a CFDi 3.2 voucher into the document record, section by section. Each section looks up its
 * node and walks the attributes, matching lower-case names and converting the text, so an
 * attribute that is absent leaves its field as it was. LoadXML32 fixes the order, which matters
 * because later steps such as the currency, the payroll complement and the normalisation work on
 * what earlier ones stored. It all runs inside one readGuarded call, so a missing required node or
 * a bad number ends the whole read.
 */
#include "cfdi/LoadXML32.h"

#include <filesystem>

#include "cfdi/CfdiNormalisation.h"
#include "cfdi/CfdiReadingRules.h"
#include "cfdi/CurrencyRecognition.h"
#include "cfdi/LoadXML33.h"
#include "cfdi/PaymentComplementReader.h"
#include "cfdi/PayrollComplementReader.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetails.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/report/AppFolders.h"
#include "runtime/Text.h"

namespace cfdi {

using namespace reading;

namespace {

// The node paths of this reader, built once.
struct Nodes32 {
    Paths root = voucherPaths({});
    Paths emisor = voucherPaths("Emisor");
    Paths regimen = voucherPaths("Emisor/RegimenFiscal");
    Paths domicilioFiscal = voucherPaths("Emisor/DomicilioFiscal");
    Paths receptor = voucherPaths("Receptor");
    Paths domicilio = voucherPaths("Receptor/Domicilio");
    Paths conceptos = voucherPaths("Conceptos");
    Paths impuestos = voucherPaths("Impuestos");
    Paths traslados = voucherPaths("Impuestos/Traslados");
    Paths retenciones = voucherPaths("Impuestos/Retenciones");
};

// The paths are built on the first call and shared by every later read.
const Nodes32& nodes32() {
    static const Nodes32 nodes;
    return nodes;
}

// The attributes come in the file's order, so no branch may count on another having run. What
// depends on several of them, such as the currency, is settled after the loop.
void readVoucher(model::clsDocument& doc, const xml::XmlElement& root) {
    eachAttribute(root, [&](const std::string& name, std::string_view text) {
        if (name == "version") {
            doc.Version = text;
        } else if (name == "tipodecomprobante") {
            doc.TipoComprobante = text;
        } else if (name == "fecha") {
            const std::string clean = voucherDate(text);
            doc.DateDocument = rt::Variant(clean);
            // The first 19 characters hold date and time, as in "2016-05-04T10:20:30"; anything
            // after them is cut for the typed date, while DateDocument keeps the full cleaned
            // text.
            doc.FechaEmision = toDate(std::string_view(clean).substr(0, 19), "fecha");
        } else if (name == "total") {
            // Both fields start from the same figure of the voucher.
            doc.VoucherTotal = doc.Total = toNumber(text, "Total");
        } else if (name == "subtotal") {
            doc.SubTotal = toNumber(text, "SubTotal");
        } else if (name == "descuento") {
            doc.TotalDiscount = toNumber(text, "descuento");
        } else if (name == "tipocambio") {
            // A blank rate is stored as 0 without being converted; other text must be a number.
            doc.Rate = rt::Trim(text).empty() ? 0.0 : toNumber(text, "TipoCambio");
        } else if (name == "moneda") {
            readMoneda(doc, text);
        } else if (name == "formadepago") {
            doc.FormaDePago = text;
        } else if (name == "condicionesdepago") {
            doc.CondicionesDePago = text;
        } else if (name == "serie") {
            doc.FolioPrefix = text;
        } else if (name == "folio") {
            doc.Folio = text;
        } else if (name == "lugarexpedicion") {
            doc.LugarExpedicion = text;
        } else if (name == "metododepago") {
            doc.MetodoDePago = text;
        } else if (name == "sello") {
            doc.SelloDigitalEmisor = text;
        } else if (name == "nocertificado") {
            doc.NoCertificadoEmisor = text;
        } else if (name == "certificado") {
            doc.CertificadoEmisor = text;
        }
    });
}

// The eight address fields of the issuer or of the receiver, in the order the reader tests them.
struct AddressFields {
    // The pointers lead straight into the record's own strings, and readAddress writes through
    // them without a null test, so all eight must be given. They are filled by position and share
    // one type, so the compiler would not notice two that were swapped.
    std::string* pais;
    std::string* calle;
    std::string* estado;
    std::string* colonia;
    std::string* municipio;
    std::string* noExterior;
    std::string* noInterior;
    std::string* codigoPostal;
};

// Serves the issuer and the receiver alike, as the caller chooses the target fields. Names outside
// the eight are passed over.
void readAddress(const xml::XmlElement& node, const AddressFields& f) {
    eachAttribute(node, [&](const std::string& name, std::string_view text) {
        if (name == "pais")
            *f.pais = text;
        else if (name == "calle")
            *f.calle = text;
        else if (name == "estado")
            *f.estado = text;
        else if (name == "colonia")
            *f.colonia = text;
        else if (name == "municipio")
            *f.municipio = text;
        else if (name == "noexterior")
            *f.noExterior = text;
        else if (name == "nointerior")
            *f.noInterior = text;
        else if (name == "codigopostal")
            *f.codigoPostal = text;
    });
}

// "rfc" and "nombre" of a party; an empty name takes the RFC.
void readParty(const xml::XmlElement& node, std::string& rfc, std::string& nombre) {
    eachAttribute(node, [&](const std::string& name, std::string_view text) {
        if (name == "rfc")
            rfc = text;
        else if (name == "nombre")
            nombre = text;
    });
    // Done after the loop, since "nombre" may come before "rfc". The test is on the field, so a
    // name the record already held also counts.
    if (nombre.empty()) nombre = rfc;
}

void readParties(model::clsDocument& doc, const xml::XmlDocument& parser) {
    const Nodes32& n = nodes32();
    // The issuer and the receiver are required nodes and stop the read when missing; the tax
    // regime and both addresses are optional and simply skipped.
    readParty(requireNode(parser, n.emisor, "Emisor"), doc.RFCEmisor, doc.RazonSocialEmisor);
    if (const auto regimen = findNode(parser, n.regimen))
        eachAttribute(*regimen, [&](const std::string& name, std::string_view text) {
            if (name == "regimen") doc.RegimenFiscal = text;
        });
    if (const auto address = findNode(parser, n.domicilioFiscal))
        readAddress(*address, {&doc.DireccionPais, &doc.DireccionCalle, &doc.DireccionEstado, &doc.DireccionColonia,
                               &doc.DireccionMunicipio, &doc.DireccionNoExterior, &doc.DireccionNoInterior,
                               &doc.DireccionCodigoPostal});
    readParty(requireNode(parser, n.receptor, "Receptor"), doc.RFCReceptor, doc.RazonSocialReceptor);
    if (const auto address = findNode(parser, n.domicilio))
        readAddress(*address, {&doc.ReceptorPais, &doc.ReceptorCalle, &doc.ReceptorEstado, &doc.ReceptorColonia,
                               &doc.ReceptorMunicipio, &doc.ReceptorNoExterior, &doc.ReceptorNoInterior,
                               &doc.ReceptorCodigoPostal});
}

void readLines(model::clsDocument& doc, const xml::XmlDocument& parser) {
    // The node is required, but it may have no children, and then no line is added. New lines join
    // those the record already has.
    const xml::XmlElement conceptos = requireNode(parser, nodes32().conceptos, "Conceptos");
    const auto items = doc.DocumentItems();
    for (const xml::XmlElement& child : conceptos.children()) {
        // Declared inside the loop so that each Add starts from "IDNew" again.
        std::string key = "IDNew";
        const auto line = items->Add(key, 0);
        eachAttribute(child, [&](const std::string& name, std::string_view text) {
            if (name == "unidad")
                line->Unit = text;
            else if (name == "noidentificacion")
                line->ProductKey = text;
            else if (name == "importe")
                line->Total = toNumber(text, "importe");
            else if (name == "cantidad")
                line->Quantity = toNumber(text, "cantidad");
            else if (name == "descripcion")
                line->Description = rt::Left(text, 255);
            else if (name == "valorunitario")
                line->UnitPrice = toNumber(text, "valorUnitario");
        });
        // Copied once all attributes are read, because the key can stand anywhere among them. A
        // line without one copies whatever ProductKey the new line started with.
        line->ProductKeyXML = line->ProductKey;
    }
}

void readTaxes(model::clsDocument& doc, const xml::XmlDocument& parser) {
    const Nodes32& n = nodes32();
    // The node itself is required, while its two totals and the lists of transferred and withheld
    // taxes below are optional.
    eachAttribute(requireNode(parser, n.impuestos, "Impuestos"), [&](const std::string& name, std::string_view text) {
        if (name == "totalimpuestostrasladados")
            doc.TotalTax = toNumber(text, "totalImpuestosTrasladados");
        else if (name == "totalimpuestosretenidos")
            doc.TotalRetention = toNumber(text, "totalImpuestosRetenidos");
    });
    // Each child becomes one tax detail with rate, amount and name. Retention is not set here;
    // only the withheld taxes further down set it.
    if (const auto traslados = findNode(parser, n.traslados)) {
        for (const xml::XmlElement& child : traslados->children()) {
            std::string key = "IDNew";
            const auto tax = doc.DocumentTaxDetails()->Add(key);
            eachAttribute(child, [&](const std::string& name, std::string_view text) {
                if (name == "tasa")
                    tax->Tasa = toNumber(text, "tasa");
                else if (name == "importe")
                    tax->Amount = toNumber(text, "importe");
                else if (name == "impuesto")
                    tax->TaxName = text;
            });
        }
    }
    // Withheld taxes go into the same collection as the transferred ones and are told apart by
    // Retention. No rate is read for them.
    if (const auto retenciones = findNode(parser, n.retenciones)) {
        for (const xml::XmlElement& child : retenciones->children()) {
            std::string key = "IDNew";
            const auto tax = doc.DocumentTaxDetails()->Add(key);
            eachAttribute(child, [&](const std::string& name, std::string_view text) {
                if (name == "importe")
                    tax->Amount = toNumber(text, "importe");
                else if (name == "impuesto")
                    tax->TaxName = text;
            });
            tax->Retention = true;
            // Needs both name and amount, so it follows the attribute loop. The totals add up: two
            // IVA entries of 10 and 5 raise IVARetenido by 15. A name other than IVA or ISR stays
            // in the details alone.
            if (tax->TaxName == "IVA")
                doc.IVARetenido += tax->Amount;
            else if (tax->TaxName == "ISR")
                doc.ISRRetenido += tax->Amount;
        }
    }
}

// The stamp's original string, by the stylesheet of the stamp's own version (1.0 unless it says
// 1.1), shown on the printed page. A stylesheet missing from the application data folder leaves
// the string empty.
void readStampOriginalString32(model::clsDocument& doc, const xml::XmlDocument& parser) {
    // Stays empty when the stamp gives no version, and the 1.0 stylesheet is then chosen; only the
    // exact text "1.1" selects the other one.
    std::string version;
    if (const auto stamp = findNode(parser, stampPaths()))
        eachAttribute(*stamp, [&](const std::string& name, std::string_view text) {
            if (name == "version") version = text;
        });
    const std::string sheet = report::applicationDataFile(version == "1.1" ? kStampStylesheet : kStampStylesheet10);
    std::error_code ec;
    // Leaving here keeps a missing stylesheet from failing the whole read, and the error code
    // keeps the lookup itself from throwing.
    if (!std::filesystem::is_regular_file(sheet, ec)) return;
    doc.CadenaOriginal = model::currentEngine().GetCadenaOriginalTFD(parser, sheet);
}

}  // namespace

void readLocalTaxes(model::clsDocument& doc, const xml::XmlDocument& Parser) {
    // Built on the first call and kept, as the paths do not depend on the document.
    static const Paths paths = complementPaths("implocal", "ImpuestosLocales");
    const auto local = findNode(Parser, paths);
    if (!local) return;
    eachAttribute(*local, [&](const std::string& name, std::string_view text) {
        if (name == "totalderetenciones")
            doc.ImpuestosLocalesRetenidos = toNumber(text, "TotaldeRetenciones");
        else if (name == "totaldetraslados")
            doc.ImpuestosLocalesTrasladados = toNumber(text, "TotaldeTraslados");
    });
}

bool LoadXML32(model::clsDocument& doc, const xml::XmlDocument& Parser, ReadingScope scope) {
    return readGuarded([&] {
        const auto root = findNode(Parser, nodes32().root);
        // No voucher root ends the read without an error and with the record untouched.
        if (!root) return;
        readVoucher(doc, *root);
        // Follows readVoucher, which has by then stored both the currency and the rate, in
        // whichever order the file gives them.
        settleCurrency(doc);
        readParties(doc, Parser);
        readLines(doc, Parser);
        readTaxes(doc, Parser);
        readLocalTaxes(doc, Parser);
        // Must come after readLines, because a payroll complement empties the lines; read earlier,
        // the ordinary lines would be added to its result.
        readPayrollComplement(doc, Parser);
        readPaymentComplement(doc, Parser);
        // readStamp runs in both scopes. The original string is built only when it reports a stamp
        // and the whole file is wanted.
        if (readStamp(doc, Parser) && scope == ReadingScope::Whole) readStampOriginalString32(doc, Parser);
        // Comes last so that it sees everything the steps above have stored.
        normaliseCfdi(doc, scope);
    });
}

}  // namespace cfdi
