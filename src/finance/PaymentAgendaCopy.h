// How the editor and the agenda dialog hand an agenda to each other: the rows are copied one by
// one, each added under the source row's Key with Value(i) = the source's Value(i) for i = 1 to
// 20; the interest and currency of the agenda go with them, so that a calculation on the copy
// keeps the interest apart as the source does.
#pragma once

namespace finance {

class clsDocumentPaymentAgendas;

// Appends copies of every row of `from` to `to` and takes its InterestTotal and CurrencyID.
// Returns the sum of the copied rows' Total.
double copyPaymentAgenda(const clsDocumentPaymentAgendas& from, clsDocumentPaymentAgendas& to);

}  // namespace finance
