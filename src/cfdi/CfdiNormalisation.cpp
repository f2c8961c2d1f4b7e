/*
 * Brings a freshly read document record into a consistent state in place: currency, issuer name,
 * original string, tax sums and line tax types. normaliseCfdi drives the steps; the tax rows are
 * summed first, and the mark that pass returns helps to pick one tax type for all lines. Tax types
 * and the register's classification are looked up through the shared data layer. Run it once per
 * reading, because reapplying it would space out the original string again.
 */
#include "cfdi/CfdiNormalisation.h"

#include <algorithm>

#include "cfdi/CurrencyRecognition.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetails.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Utf8.h"

namespace cfdi {

namespace {

// The steps build on each other: the last test sees the code already replaced, so a record that
// came with MXP or with no currency also ends at rate 1. Another currency keeps its rate unless
// that is 0, which becomes 1.
void normaliseCurrency(model::clsDocument& doc) {
    if (doc.Moneda == "MXP") doc.Moneda = "MXN";
    if (doc.Moneda.empty()) {
        doc.Moneda = "MXN";
        doc.CurrencyID = kNationalCurrencyID;
    }
    if (doc.Rate == 0) doc.Rate = 1;
    if (doc.Moneda == "MXN") doc.Rate = 1;
}

// The IVA rate mark of the transferred taxes: none, 16 or 0.
enum class IvaMark { None, Sixteen, Zero };

// Withheld IVA rows stay out of these sums. The last transferred IVA row decides the mark, and
// None means there was no such row.
IvaMark sumTaxes(model::clsDocument& doc) {
    IvaMark mark = IvaMark::None;
    doc.IVA16 = 0;
    for (const auto& tax : *doc.DocumentTaxDetails()) {
        if (tax->TaxName == "IVA" && !tax->Retention) {
            if (tax->Tasa == 16) {
                mark = IvaMark::Sixteen;
                doc.IVA16 += tax->Amount;
            } else {
                mark = IvaMark::Zero;
                doc.IVA0 += tax->Amount;
            }
        } else if (tax->TaxName == "IEPS") {
            doc.IEPS += tax->Amount;
        }
    }
    return mark;
}

void lineTaxes(model::clsDocument& doc, IvaMark mark) {
    // A zero subtotal leaves the lines as they were and keeps the division below from dividing by
    // zero.
    if (doc.SubTotal == 0) return;
    double taxPerc = 0;
    std::int16_t taxType = 0;
    bool rates = false;
    double ivaRetenidoPerc = 0, isrRetenidoPerc = 0;
    // The withholdings tell the cases apart, and the plain 16 case must come after the other two
    // because it accepts whatever they turn down. With a subtotal of 1000, 40 of withheld IVA and
    // no ISR, 40 / 1000 = 0.04 selects Flete.
    if (mark == IvaMark::Sixteen && doc.IVARetenido > 0 && doc.ISRRetenido > 0) {
        taxPerc = 0.16;
        taxType = taxTypeNamed("Honorarios");
        rates = true;
        ivaRetenidoPerc = 0.1067;
        isrRetenidoPerc = 0.1;
    } else if (mark == IvaMark::Sixteen && doc.ISRRetenido == 0 && doc.IVARetenido / doc.SubTotal == 0.04) {
        taxPerc = 0.16;
        taxType = taxTypeNamed("Flete");
        rates = true;
        ivaRetenidoPerc = 0.04;
        isrRetenidoPerc = 0;
    } else if (mark == IvaMark::Sixteen) {
        taxPerc = 0.16;
        taxType = taxTypeNamed("IVA 16%");
    } else {
        taxType = zeroRateTaxType();
    }
    // The conditions concern the whole record, so one look-up serves every line.
    for (const auto& line : *doc.DocumentItems()) {
        // Every line gets the same rate and type, but withholding rates are written only when a
        // withholding case matched; otherwise the lines keep the ones they had.
        line->TaxPerc = taxPerc;
        line->TaxTypeID = taxType;
        if (rates) {
            line->IVARetenidoPerc = ivaRetenidoPerc;
            line->ISRRetenidoPerc = isrRetenidoPerc;
        }
    }
}

}  // namespace

void applyRegisterItems(model::clsDocument& doc) {
    engine::DataLayer& db = model::dataLayer();
    const std::int32_t docSatID =
        engine::toId(engine::getValue(db.DLookup("DocSATID", "docDocumentCFDiSAT", "uuid=?", {rt::Variant(doc.UUID)})));
    // A file not in the register yet (the usual case when it is being recorded) has no concepts
    // there to classify its lines: no need to ask for them.
    if (docSatID == 0) return;
    model::RecordsetGuard rows =
        model::openQuery(db, "SELECT * FROM docDocumentItemCFDiSAT WHERE DocSATID=?", {rt::Variant(docSatID)});
    const auto items = doc.DocumentItems();
    for (; !rows->eof(); rows->MoveNext()) {
        const rt::Variant description = rows->value("Descripcion");
        if (description.isNull()) continue;
        const std::string text = engine::textOf(description);
        for (const auto& line : *items) {
            if (line->Description != text) continue;
            line->ExpenseTypeID = engine::toId(engine::getValue(rows->value("ExpenseTypeID")));
            if (!line->ProductKey.empty() && line->ProductID == 0)
                line->ProductID = engine::toId(engine::getValue(
                    db.DLookup("ProductID", "orgProduct", "ProductKey=?", {rt::Variant(line->ProductKey)})));
            // The search stops at the first match, so one register row classifies at most one
            // line.
            break;
        }
    }
}

std::int16_t taxTypeNamed(const char* name) {
    // The id is narrowed to 16 bits, so catalogue ids must not exceed 32767.
    return static_cast<std::int16_t>(engine::toId(
        engine::getValue(model::dataLayer().DLookup("TaxTypeID", "engTaxType", "TaxTypeName=?", {rt::Variant(name)}))));
}

// The zero-rate type is named "IVA 0%" in the catalogue; older catalogues call it "IVA 0".
std::int16_t zeroRateTaxType() {
    // An id of 0 means the name was not found; when both names are missing the result is 0 too.
    const std::int16_t id = taxTypeNamed("IVA 0%");
    return id != 0 ? id : taxTypeNamed("IVA 0");
}

// Counts characters, not bytes, so an accented letter is never split. The blank falls before
// characters 0, 20, 40 and so on: 45 characters come out with three blanks, the first at the very
// start.
std::string cadenaOriginalDisplay(const std::string& cadena) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t pos = 0; pos < cadena.size();) {
        if (chars % 20 == 0) out += ' ';
        // At least one byte is taken each time, so the loop ends even if the decoder reports a
        // size of 0.
        const std::size_t next = pos + std::max<std::size_t>(1, rt::utf8::decode(cadena, pos).size);
        out.append(cadena, pos, next - pos);
        pos = next;
        ++chars;
    }
    return out;
}

void normaliseCfdi(model::clsDocument& doc, ReadingScope scope) {
    normaliseCurrency(doc);
    if (doc.RazonSocialEmisor.empty()) doc.RazonSocialEmisor = "Sin Razón Social";
    doc.CadenaOriginal = cadenaOriginalDisplay(doc.CadenaOriginal);
    // The sums are complete before lineTaxes starts, since its argument is evaluated first.
    lineTaxes(doc, sumTaxes(doc));
    if (scope == ReadingScope::Whole) applyRegisterItems(doc);
}

}  // namespace cfdi
