/*
 * Settles a voucher's currency in two steps. readMoneda tries the catalogue as soon as the
 * attribute is met; settleCurrency runs later because it also needs the rate, and turns to memory
 * or the user only for a CurrencyID of 0. The remembered choices sit in the module cache of
 * clsMonedas, shared by all readings.
 */
#include "cfdi/CurrencyRecognition.h"

#include "cfdi/CurrencyChooserService.h"
#include "model/EngineAccess.h"
#include "model/Services.h"
#include "model/clsDocument.h"
#include "model/clsMonedas.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace cfdi {

namespace {

// The currency remembered for a text, letter case aside (0 when none).
std::int32_t rememberedCurrency(const std::string& moneda) {
    for (const auto& entry : *model::clsMonedas::moduleCache())
        if (rt::iequals(entry->NombreMoneda, moneda)) return entry->CurrencyID;
    return 0;
}

}  // namespace

void readMoneda(model::clsDocument& doc, std::string_view text) {
    doc.Moneda = text;
    const std::string upper = rt::UCase(doc.Moneda);
    // The accented text goes through the same UCase as the input, so both sides treat the accent
    // alike.
    if (upper == "DOLAR AMERICANO" || upper == rt::UCase("Dólar AMERICANO") || upper == "DÓLARES") doc.Moneda = "USD";
    doc.CurrencyID = engine::toId(engine::getValue(
        model::dataLayer().DLookup("CurrencyID", "engRefCurrency", "IntlSymbol=?", {rt::Variant(doc.Moneda)})));
}

void settleCurrency(model::clsDocument& doc) {
    if (doc.CurrencyID == 0) {
        if (doc.Rate == 1 || doc.Rate == 0) {
            doc.CurrencyID = kNationalCurrencyID;
        } else if (const std::int32_t known = rememberedCurrency(doc.Moneda)) {
            doc.CurrencyID = known;
        } else {
            CurrencyChooserService* chooser = document::services().get<CurrencyChooserService>();
            if (!chooser) rt::raise(rt::err::CannotCreateObject, "No hay diálogo de divisas");
            const CurrencyChoice choice = chooser->ChooseCurrency("Divisa no reconocida: " + doc.Moneda);
            if (choice.Cancelled) {
                doc.CurrencyID = kNationalCurrencyID;
            } else {
                doc.CurrencyID = choice.CurrencyID;
                // Stored under the text from the file, before Moneda is replaced by the symbol
                // below; the next voucher with that text then finds it.
                auto entry = model::clsMonedas::moduleCache()->Add(doc.Moneda, doc.Moneda);
                entry->NombreMoneda = doc.Moneda;
                entry->CurrencyID = choice.CurrencyID;
            }
        }
    }
    // An id of 0 or less taken from the dialog skips the lookup, and Moneda keeps its text.
    if (doc.CurrencyID > 0) {
        const rt::Variant symbol =
            model::dataLayer().DLookup("IntlSymbol", "engRefCurrency", "CurrencyID=?", {rt::Variant(doc.CurrencyID)});
        if (symbol.isNull() || symbol.isEmpty())
            rt::raise(rt::err::InvalidUseOfNull,
                      "La divisa " + std::to_string(doc.CurrencyID) + " no existe en el catálogo de divisas");
        doc.Moneda = engine::textOf(symbol);
    }
}

}  // namespace cfdi
