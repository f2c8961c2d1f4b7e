/*
 * Carries out the currency and exchange rate steps of the document editor: picking a currency,
 * asking for the rate of a date, and leaving the rate box. Each handler takes a struct with the
 * values it reads and the callbacks it acts through, while the engine supplies and stores the
 * rates. Rates pass through the box as text, so rateText and rateOf are the two ends of that path.
 */
#include "editor/EditorCurrency.h"

#include <cmath>

#include "model/DocumentKinds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LineAmounts.h"
#include "platform/engine/Values.h"

namespace editor {

namespace {

constexpr std::int32_t kNationalCurrencyID = 3;

}  // namespace

void convertPrices(std::vector<PriceLine>& lines, double priceRate, double newRate, int priceDecimals) {
    // A rate of 0 (an empty or zero rate box) would turn every converted price into 0.
    const bool convert = priceRate != 0 && newRate != 0;
    for (PriceLine& l : lines) {
        if (l.UnitPrice == 0) continue;
        if (convert) {
            // Multiplying by the old rate gives the national amount and dividing by the new one
            // gives the new price: 100 at rate 20 becomes 100 * 20 / 10 = 200 at rate 10.
            l.UnitPrice = l.UnitPrice * priceRate / newRate;
            l.CostPrice = l.CostPrice * priceRate / newRate;
        }
        l.Total = engine::lineAmount(l.Quantity, l.UnitPrice, priceDecimals);
    }
}

std::string rateText(double rate) {
    const std::string text = engine::textOf(rt::Variant(rate));
    return text == "1" ? "1.00" : text;
}

double rateOf(const std::string& text) { return engine::toNumber(engine::getValue(rt::Variant(text))); }

double catalogueRate(engine::Engine& eng, std::int32_t currencyID, int decimals) {
    const rt::Variant rate = eng.DLookup("Rate", "engRefCurrency", "CurrencyID=?", {rt::Variant(currencyID)});
    return decimals >= 0 ? engine::getValue(rate, decimals) : engine::toNumber(engine::getValue(rate));
}

void storeCatalogueRate(engine::Engine& eng, std::int32_t currencyID, double rate) {
    eng.db().ExecuteNonQuery("UPDATE engRefCurrency SET Rate=? WHERE CurrencyID=?",
                             {rt::Variant(rate), rt::Variant(currencyID)});
}

std::int32_t installationCurrency(engine::Engine& eng) {
    return engine::toId(engine::getValue(eng.DLookup("Value", "engParameter", "[Key]='CurrencyID'")));
}

// Only setDocumentRate may be left empty; an empty std::function among the others throws when its
// branch calls it.
void currencyChange(engine::Engine& eng, const CurrencyEditor& e) {
    if (e.IsLoading) return;
    if (e.selected < 0) {
        e.setRateText("1.00");
    } else {
        const double rate = catalogueRate(eng, e.selected, 4);
        if (e.selected != e.windowCurrency && e.lines && !e.lines->empty()) {
            if (e.Paid > 0) {
                e.inform("No puede cambiar la divisa si existen pagos asociados al documento", "Validación");
                // The pick is put back and the handler ends here, before the rate box, the
                // window's currency or the total are touched.
                e.selectCurrency(e.windowCurrency);
                return;
            }
            // Answering no keeps the prices as they are, but the currency and its rate still
            // change below.
            if (e.ask("Desea adaptar los precios de productos al nuevo tipo de cambio de este documento",
                      "Documento")) {
                convertPrices(*e.lines, e.PriceRate, rate, e.priceDecimals);
                e.linesChanged();
                e.setPriceRate(rate);
            }
        }
        e.setRateText(rateText(rate));
    }
    // The box is read back after it was written, so the price rate, the document's rate and the
    // enabled state all follow the text shown. It stays disabled at exactly 1.
    const double box = rateOf(e.rateBoxText());
    e.enableRate(box != 1);
    e.setWindowCurrency(e.selected >= 0 ? e.selected : installationCurrency(eng));
    e.setPriceRate(box);
    // The document's rate follows the pick even when the rate box is hidden and never loses the
    // focus; a box without a rate reads 1, as on its focus loss.
    if (e.setDocumentRate) e.setDocumentRate(box != 0 ? box : 1);
    e.updateTotal();
}

void cmdCurrencyRate_Click(engine::Engine& eng, const RateButton& b) {
    if (b.selected < 0) {
        b.inform("Tiene que escoger una divisa", "Documento");
        b.focusCurrency();
        return;
    }
    const double rate = eng.getcurrencyRate(b.selected, b.documentDate, eng.CurrencyID());
    // Only the box gets four decimals; the comparison and the catalogue use the full rate.
    b.setRateText(rateText(engine::roundValue(rate, 4)));
    const double catalogue = catalogueRate(eng, b.selected);
    // Dates are compared by whole day: 45000.25 and 45000.75 both floor to 45000.
    const bool today = std::floor(b.documentDate) == std::floor(b.today);
    if (today && rate != 0 && rate != 1 && catalogue != rate &&
        b.ask("El tipo de cambio de esta moneda ha cambiado. Desea actualizarlo?"))
        storeCatalogueRate(eng, b.selected, rate);
}

void txtCurrencyRate_LostFocus(engine::Engine& eng, const RateFocusLoss& f) {
    if (f.DocRecipient != model::Recipient::Customer) return;
    if (f.boxText.empty() || f.boxText == "0") {
        f.setDocumentRate(1);
        return;
    }
    const double rate = rateOf(f.boxText);
    // The document takes the rate before the catalogue question, so declining that question does
    // not undo it.
    f.setDocumentRate(rate);
    if (f.selected < 0 || f.selected == kNationalCurrencyID) return;
    if (catalogueRate(eng, f.selected) == rate) return;
    if (!f.ask("El tipo de cambio para '" + f.currencyName + "' ha cambiado. ¿Desea guardarlo?")) return;
    storeCatalogueRate(eng, f.selected, rate);
}

}  // namespace editor
