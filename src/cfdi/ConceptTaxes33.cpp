/*
 * Fills a record from the concepts and taxes of a CFDi 3.3, then works out a tax type for its
 * lines. readConcepts33 appends the lines and fills their own transfer and retention lists;
 * settleLineTaxTypes reads those lists again, so it has to run afterwards. It reduces a line's
 * lists to a few amounts, turns these into flags and looks the flags up through a cache that lives
 * for one call. readDocumentTaxes33 works from the voucher's own Impuestos node and feeds a
 * separate list, which the line arithmetic does not use.
 */
#include "cfdi/ConceptTaxes33.h"

#include <array>
#include <cmath>
#include <optional>

#include "cfdi/CfdiReadingRules.h"
#include "cfdi/TaxLineText.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetails.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"

namespace cfdi {

using namespace reading;

namespace {

// Absolute paths from the root, so "Impuestos" is the voucher's own node. The Impuestos of a
// concept is not reached by them; readConcepts33 finds it among the concept's children.
struct ConceptNodes33 {
    Paths conceptos = voucherPaths("Conceptos");
    Paths impuestos = voucherPaths("Impuestos");
    Paths traslados = voucherPaths("Impuestos/Traslados");
    Paths retenciones = voucherPaths("Impuestos/Retenciones");
};

// Built on the first call and kept until the program ends, so the path texts are not put together
// again for each file.
const ConceptNodes33& conceptNodes33() {
    static const ConceptNodes33 nodes;
    return nodes;
}

// A child element's base name against a lower-case name, ASCII letters in any case.
bool namedLike(const xml::XmlElement& e, std::string_view lower) {
    const std::string name = e.baseName();
    if (name.size() != lower.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
        if (c != lower[i]) return false;
    }
    return true;
}

// One transfer or retention of a concept, as the file writes it.
void readConceptTax(const xml::XmlElement& node, model::clsDocumentTaxDetails& list) {
    // An attribute the file leaves out keeps the value the new entry started with. TasaOCuota
    // stays a fraction here ("0.160000" gives 0.16), and lineTaxesOf compares it in that form.
    std::string key = "IDNew";
    const auto tax = list.Add(key);
    eachAttribute(node, [&](const std::string& name, std::string_view text) {
        if (name == "base")
            tax->Base = toNumber(text, "Base");
        else if (name == "impuesto")
            tax->Impuesto = text;
        else if (name == "tipofactor")
            tax->TipoFactor = text;
        else if (name == "tasaocuota")
            tax->TasaOCuota = toNumber(text, "TasaOCuota");
        else if (name == "importe")
            tax->Importe = toNumber(text, "Importe");
    });
}

// Fills the line's own lists and lets the record point to the same ones. Because the pointer is
// replaced at every group met, the record ends with the lists of the last concept that had such a
// group, even an empty one.
void readConceptTaxes(model::clsDocument& doc, model::clsDocumentItem& line, const xml::XmlElement& impuestos) {
    for (const xml::XmlElement& group : impuestos.children()) {
        std::shared_ptr<model::clsDocumentTaxDetails> list;
        if (namedLike(group, "traslados")) {
            list = line.ImpuestosTrasladados();
            doc.ImpuestosTrasladados = list;  // the same list, not a copy
        } else if (namedLike(group, "retenciones")) {
            list = line.ImpuestosRetenidos();
            doc.ImpuestosRetenidos = list;
        } else {
            continue;
        }
        for (const xml::XmlElement& tax : group.children()) readConceptTax(tax, *list);
    }
}

// The amounts of one line that decide its tax type, from its own tax lists.
struct LineTaxes {
    double iva16 = 0;
    double ieps = 0;
    double ivaRet4 = 0;
    double ivaRet1067 = 0;
    double ivaRetOther = 0;
    double isrRet10 = 0;
};

// Sorts the line's taxes by SAT code: 001 is ISR, 002 is IVA, 003 is IEPS. Besides returning the
// amounts it writes IVABase on the line, but only when a 16 % transfer is found; otherwise IVABase
// keeps its value.
LineTaxes lineTaxesOf(model::clsDocumentItem& line) {
    LineTaxes t;
    for (const auto& tax : *line.ImpuestosTrasladados()) {
        // IEPS entries are added up, whether charged as a rate or as a fixed quota, because a line
        // may carry several of them.
        if (tax->Impuesto == "003") {
            if (tax->TipoFactor == "Tasa" || tax->TipoFactor == "Cuota") t.ieps += tax->Importe;
        } else if (tax->Impuesto == "002" && tax->TasaOCuota == 0.16) {
            // The exact comparison works because "0.16" and "0.160000" convert to the same double
            // as the literal 0.16. IVA at another rate sets no amount here.
            t.iva16 = tax->Importe;
            line.IVABase = tax->Base;
        }
    }
    for (const auto& tax : *line.ImpuestosRetenidos()) {
        if (tax->Impuesto == "001") {
            if (tax->TasaOCuota == 0.1) t.isrRet10 = tax->Importe;
        } else if (tax->Impuesto == "002") {
            if (tax->TasaOCuota == 0.04)
                t.ivaRet4 = tax->Importe;
            else if (std::fabs(tax->TasaOCuota - 0.106667) < 0.0001)
                t.ivaRet1067 = tax->Importe;
            else
                t.ivaRetOther = tax->Importe;
        }
    }
    return t;
}

// The five flags of the criteria, one bit each, in the order the criteria name them.
unsigned taxTypeFlags(const LineTaxes& t) {
    return (t.iva16 > 0 ? 1u : 0u) | (t.ivaRet4 > 0 ? 2u : 0u) | (t.ivaRet1067 > 0 ? 4u : 0u) |
           (t.ivaRetOther > 0 ? 8u : 0u) | (t.isrRet10 > 0 ? 16u : 0u);
}

// The bits tested here must stay in step with taxTypeFlags. For 21 the text asks for
// IVATraslado16=1, IVARetenido1067=1 and ISRRetenido10=1, with the other columns 0. IEPS has no
// bit: the criteria ask for types without it, whatever the line carries.
std::string taxTypeCriteria(unsigned flags) {
    const auto flag = [&](unsigned bit) { return flags & bit ? "1" : "0"; };
    return std::string("IVATraslado16=") + flag(1) + " AND IVARetenido4=" + flag(2) +
           " AND IVARetenido1067=" + flag(4) + " AND IVARetenido=" + flag(8) + " AND ISRRetenido10=" + flag(16) +
           " AND IEPS=0 AND Otro=0";
}

// Gives 0 when no row fits, which settleLineTaxTypes takes as the sign to try the next fallback.
std::int16_t lookupTaxType(const char* domain, const char* criteria, const engine::Params& params = {}) {
    return static_cast<std::int16_t>(
        engine::toId(engine::getValue(model::dataLayer().DLookup("TaxTypeID", domain, criteria, params))));
}

// The tax type and rate a criteria text found (declared outside the class: clang refuses a
// nested struct's default initializers in a member defined inside the enclosing class).
struct TaxTypeFound {
    bool row = false;
    std::int16_t taxTypeID = 0;
    double taxPerc = 0;
};

// The type and rate of a criteria text, and the two fallbacks, each looked up once per reading.
class TaxTypeChoice {
public:
    using Found = TaxTypeFound;

    // Takes the first row of the query. Lines with the same combination of taxes share one query,
    // so a long voucher costs only as many as it has different combinations.
    Found of(unsigned flags) {
        std::optional<Found>& found = byFlags_[flags];
        if (found) return *found;
        // The entry is created before the query, so a combination without a row is remembered too,
        // with row false, and is not asked again.
        found.emplace();
        // The criteria are built from digits alone.
        model::RecordsetGuard rows = model::openQuery(
            model::dataLayer(), "SELECT TaxTypeID, TotalTax FROM vwQTVTaxType WHERE " + taxTypeCriteria(flags));
        if (!rows->eof()) {
            found->row = true;
            found->taxTypeID = static_cast<std::int16_t>(engine::toId(engine::getValue(rows->value("TaxTypeID"))));
            // TotalTax is a percentage and TaxPerc a fraction: 16 becomes 0.16.
            found->taxPerc = rt::CDbl(engine::getValue(rows->value("TotalTax"))) / 100;
        }
        return *found;
    }

    std::int16_t zeroRate() {
        // The optional tells "not asked yet" from "asked and found 0", so a failed lookup is not
        // repeated for each line.
        if (!zeroRateNamed_) zeroRateNamed_ = lookupTaxType("engTaxType", "TaxTypeName=?", {rt::Variant("IVA 0%")});
        return *zeroRateNamed_;
    }

    std::int16_t zeroRateOfView() {
        if (!zeroRateOfView_) zeroRateOfView_ = lookupTaxType("vwQTVTaxType", "IVA0<>0 AND IEPS=0 AND Otro=0");
        return *zeroRateOfView_;
    }

private:
    // Indexed directly by the flags, 0 to 31 for five bits; a sixth flag would need 64 places.
    std::array<std::optional<Found>, 32> byFlags_;
    std::optional<std::int16_t> zeroRateNamed_;
    std::optional<std::int16_t> zeroRateOfView_;
};

// Any number other than 0 counts as a set mark, so both 1 and -1 mean that the company is an IEPS
// taxpayer.
bool companyPaysIEPS() {
    engine::Engine& eng = model::currentEngine();
    return rt::CDbl(engine::getValue(model::dataLayer().DLookup("ContribuyenteIEPS", "orgBusinessEntity",
                                                                "BusinessEntityID=?",
                                                                {rt::Variant(eng.OwnedBusinessEntityID())}))) != 0;
}

}  // namespace

// Child nodes are matched by base name alone, whatever their prefix or letter case. An attribute
// the file omits leaves the line's field as Add created it.
void readConcepts33(model::clsDocument& doc, const xml::XmlDocument& Parser) {
    const xml::XmlElement conceptos = requireNode(Parser, conceptNodes33().conceptos, "Conceptos");
    const auto items = doc.DocumentItems();
    for (const xml::XmlElement& concepto : conceptos.children()) {
        std::string key = "IDNew";
        const auto line = items->Add(key, 0);
        eachAttribute(concepto, [&](const std::string& name, std::string_view text) {
            if (name == "claveprodserv")
                line->ClaveProdServ = text;
            else if (name == "noidentificacion")
                line->ProductKey = text;
            else if (name == "cantidad")
                line->Quantity = toNumber(text, "Cantidad");
            else if (name == "claveunidad")
                line->ClaveUnidad = text;
            else if (name == "unidad")
                line->Unit = text;
            else if (name == "descripcion")
                line->Description = rt::Left(text, 255);
            else if (name == "valorunitario")
                line->UnitPrice = toNumber(text, "ValorUnitario");
            else if (name == "importe")
                line->Total = toNumber(text, "Importe");
            else if (name == "descuento")
                line->Descuento = toNumber(text, "Descuento");
        });
        for (const xml::XmlElement& child : concepto.children()) {
            if (namedLike(child, "impuestos")) {
                readConceptTaxes(doc, *line, child);
            } else if (namedLike(child, "informacionaduanera")) {
                // When a concept has several customs entries, each overwrites the one before, so
                // Pedimento ends with the last number.
                eachAttribute(child, [&](const std::string& attr, std::string_view text) {
                    if (attr == "numeropedimento") line->Pedimento = text;
                });
            } else if (namedLike(child, "cuentapredial")) {
                eachAttribute(child, [&](const std::string& attr, std::string_view text) {
                    if (attr == "numero") line->CuentaPredial = text;
                });
            }
        }
        // Copied once the attributes are read, whatever their order in the file, so that the key
        // from the file is also held apart from ProductKey.
        line->ProductKeyXML = line->ProductKey;
    }
}

// The three nodes are looked up separately and each may be absent: without them the totals keep
// their values and no entries are added.
void readDocumentTaxes33(model::clsDocument& doc, const xml::XmlDocument& Parser) {
    const ConceptNodes33& n = conceptNodes33();
    if (const auto impuestos = findNode(Parser, n.impuestos))
        eachAttribute(*impuestos, [&](const std::string& name, std::string_view text) {
            if (name == "totalimpuestostrasladados")
                doc.TotalTax = toNumber(text, "TotalImpuestosTrasladados");
            else if (name == "totalimpuestosretenidos")
                doc.TotalRetention = toNumber(text, "TotalImpuestosRetenidos");
        });
    if (const auto traslados = findNode(Parser, n.traslados)) {
        for (const xml::XmlElement& child : traslados->children()) {
            std::string key = "IDNew";
            const auto tax = doc.DocumentTaxDetails()->Add(key);
            eachAttribute(child, [&](const std::string& name, std::string_view text) {
                if (name == "impuesto") {
                    tax->Impuesto = text;
                    // A code without a known name gives null, and TaxName then keeps the value it
                    // started with.
                    if (const char* taxName = taxNameOfCode(text)) tax->TaxName = taxName;
                } else if (name == "tipofactor") {
                    tax->TipoFactor = text;
                } else if (name == "tasaocuota") {
                    // Here the rate is held as a percentage in both fields ("0.160000" gives 16),
                    // unlike the fraction kept in a concept's own taxes.
                    tax->Tasa = tax->TasaOCuota = toNumber(text, "TasaOCuota") * 100;
                } else if (name == "importe") {
                    tax->Amount = tax->Importe = toNumber(text, "Importe");
                }
            });
        }
    }
    if (const auto retenciones = findNode(Parser, n.retenciones)) {
        for (const xml::XmlElement& child : retenciones->children()) {
            std::string key = "IDNew";
            const auto tax = doc.DocumentTaxDetails()->Add(key);
            eachAttribute(child, [&](const std::string& name, std::string_view text) {
                if (name == "importe")
                    tax->Amount = tax->Importe = toNumber(text, "Importe");
                else if (name == "impuesto")
                    tax->TaxName = tax->Impuesto = text;
            });
            // Transfers and retentions go into the same list, and this mark tells them apart.
            tax->Retention = true;
        }
    }
}

namespace {

// The line's amount as the line arithmetic gives it from its quantity and unit price.
double recomputedTotal(const model::clsDocumentItem& line, std::int32_t recipient) {
    return model::TotalsCalculator::StoredLineTotal(line.Quantity, line.UnitPrice, recipient);
}

// Whether the company's IEPS mark changes the line: a line without IEPS whose amount is its
// price by its quantity (exactly, as the recomputation would give it) ends the same either way.
bool iepsMarkMatters(const model::clsDocumentItem& line, double lineIeps, std::int32_t recipient) {
    return lineIeps != 0 || line.IEPSAmount != 0 ||
           (line.Quantity != 0 && recomputedTotal(line, recipient) != line.Total);
}

}  // namespace

// Run it once per reading: the tax lists are not used up, so a second run for a company that is
// not an IEPS taxpayer would add the IEPS to the price again.
void settleLineTaxTypes(model::clsDocument& doc) {
    std::optional<bool> iepsTaxpayer;  // asked once, and only when a line needs it
    TaxTypeChoice choice;
    double iva16 = 0, ieps = 0, ivaRetenido = 0, isrRetenido = 0;
    for (const auto& line : *doc.DocumentItems()) {
        const LineTaxes t = lineTaxesOf(*line);
        // For a taxpayer IEPSAmount is overwritten even with 0, which clears an earlier amount.
        // For any other company the total is recomputed.
        if (iepsMarkMatters(*line, t.ieps, doc.DocRecipientID)) {
            if (!iepsTaxpayer) iepsTaxpayer = companyPaysIEPS();
            if (*iepsTaxpayer) {
                line->IEPSAmount = t.ieps;
            } else if (line->Quantity != 0) {
                // The IEPS goes into the price, and the total follows the unit price.
                line->UnitPrice = t.ieps / line->Quantity + line->UnitPrice;
                line->Total = recomputedTotal(*line, doc.DocRecipientID);
            }
        }
        // Cleared first, so a line whose combination has no row ends with rate 0 rather than an
        // earlier one.
        line->TaxPerc = 0;
        const TaxTypeChoice::Found found = choice.of(taxTypeFlags(t));
        if (found.row) {
            line->TaxTypeID = found.taxTypeID;
            line->TaxPerc = found.taxPerc;
        }
        // The fallbacks run only while the type is still 0, the named type before the one from the
        // view; they set the type and leave the rate alone.
        if (line->TaxTypeID == 0) line->TaxTypeID = choice.zeroRate();
        if (line->TaxTypeID == 0) line->TaxTypeID = choice.zeroRateOfView();
        iva16 += t.iva16;
        ieps += t.ieps;
        ivaRetenido += t.ivaRet4 + t.ivaRet1067 + t.ivaRetOther;
        isrRetenido += t.isrRet10;
    }
    // Stored only after the last line, so an error on the way leaves the record's four totals as
    // they were, though lines already settled stay changed.
    doc.IVA16 = iva16;
    doc.IEPS = ieps;
    doc.IVARetenido = ivaRetenido;
    doc.ISRRetenido = isrRetenido;
}

}  // namespace cfdi
