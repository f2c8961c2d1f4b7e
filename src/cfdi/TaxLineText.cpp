/*
 * Turns the tax details of a CFDi's concepts into printable lines. taxLineText formats one detail,
 * and both HTML functions pass its text through appendLine, which escapes it and sets the
 * separators. The concept version prints details as they come; the voucher version first gathers
 * them into SummedTax groups, then turns each group back into a detail so that both are worded by
 * the same code.
 */
#include "cfdi/TaxLineText.h"

#include <cmath>
#include <vector>

#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetail.h"
#include "model/clsDocumentTaxDetails.h"
#include "platform/report/ReportTemplate.h"
#include "runtime/Format.h"

namespace cfdi {

namespace {

std::string amountText(double x) { return rt::Format(rt::Variant(x), "#,##0.00"); }

void appendLine(std::string& html, const std::string& text) {
    // The break goes in front of the second and later lines only, and outside the escaping, so it
    // stays markup.
    if (!html.empty()) html += "<br>";
    html += report::htmlEscape(text);
}

// One summed line of the voucher: what tells it apart, and its totals.
struct SummedTax {
    bool retention = false;
    std::string code;
    std::string factor;
    double rate = 0;
    double base = 0;
    double amount = 0;
};

bool sameTax(const SummedTax& s, bool retention, const model::clsDocumentTaxDetail& t) {
    // Rates within half of the sixth decimal, the last one printed, count as equal: 0.08 and
    // 0.0800004 fall together, 0.08 and 0.080001 do not.
    return s.retention == retention && s.code == t.Impuesto && s.factor == t.TipoFactor &&
           std::fabs(s.rate - t.TasaOCuota) < 5e-7;
}

}  // namespace

const char* taxNameOfCode(std::string_view code) {
    if (code == "001") return "ISR";
    if (code == "002") return "IVA";
    if (code == "003") return "IEPS";
    return nullptr;
}

std::string taxLineText(const model::clsDocumentTaxDetail& tax, bool retention) {
    std::string text = retention ? "Retención" : "Traslado";
    text += " " + tax.Impuesto;
    if (const char* name = taxNameOfCode(tax.Impuesto)) text += std::string(" ") + name;
    if (!tax.TipoFactor.empty()) text += ", " + tax.TipoFactor;
    // An exempt tax shows its base alone; the test is on the exact word, so an empty factor still
    // prints a rate.
    if (tax.TipoFactor != "Exento") text += " " + rt::Format(rt::Variant(tax.TasaOCuota), "0.000000");
    text += ", base " + amountText(tax.Base);
    if (tax.TipoFactor != "Exento") text += ", importe " + amountText(tax.Importe);
    return text;
}

std::optional<std::string> conceptTaxesHtml(model::clsDocumentItem& line) {
    std::string html;
    for (const auto& tax : *line.ImpuestosTrasladados()) appendLine(html, taxLineText(*tax, false));
    for (const auto& tax : *line.ImpuestosRetenidos()) appendLine(html, taxLineText(*tax, true));
    if (html.empty()) return std::nullopt;
    return html;
}

std::optional<std::string> voucherTaxesHtml(model::clsDocument& doc) {
    std::vector<SummedTax> sums;
    const auto add = [&](const model::clsDocumentTaxDetail& t, bool retention) {
        for (SummedTax& s : sums)
            if (sameTax(s, retention, t)) {
                s.base += t.Base;
                s.amount += t.Importe;
                return;
            }
        // The group keeps the rate of its first detail. The values follow the field order of
        // SummedTax, so reordering the fields breaks this line.
        sums.push_back({retention, t.Impuesto, t.TipoFactor, t.TasaOCuota, t.Base, t.Importe});
    };
    // The kind is the outer loop, so every transfer is grouped before the first retention.
    for (const bool retention : {false, true})
        for (const auto& line : *doc.DocumentItems()) {
            const auto list = retention ? line->ImpuestosRetenidos() : line->ImpuestosTrasladados();
            for (const auto& tax : *list) add(*tax, retention);
        }
    std::string html;
    for (const SummedTax& s : sums) {
        model::clsDocumentTaxDetail line;
        line.Impuesto = s.code;
        line.TipoFactor = s.factor;
        line.TasaOCuota = s.rate;
        line.Base = s.base;
        line.Importe = s.amount;
        appendLine(html, taxLineText(line, s.retention));
    }
    if (html.empty()) return std::nullopt;
    return html;
}

}  // namespace cfdi
