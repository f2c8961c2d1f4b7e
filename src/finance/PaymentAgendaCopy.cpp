/*
 * Copies an agenda row by row through numbered values, totalling the copies.
 */
#include "finance/PaymentAgendaCopy.h"

#include <string>

#include "finance/clsDocumentPaymentAgendas.h"

namespace finance {

double copyPaymentAgenda(const clsDocumentPaymentAgendas& from, clsDocumentPaymentAgendas& to) {
    double sum = 0;
    for (const auto& source : from) {
        std::string key = source->Key;
        auto row = to.Add(key);
        for (int i = 1; i <= 20; ++i) row->setValue(rt::Variant(i), source->Value(rt::Variant(i)));
        // Read from the copy, so it must follow the loop that fills the row's values.
        sum += row->Total;
    }
    to.InterestTotal = from.InterestTotal;
    to.CurrencyID = from.CurrencyID;
    return sum;
}

}  // namespace finance
