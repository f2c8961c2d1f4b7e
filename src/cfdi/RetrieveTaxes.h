// The lines' IVA and IEPS of a record read from a CFDi 3.2 file, rebuilt from the voucher's
// totals (a 3.2 voucher states its taxes only for the whole voucher).
//
//   std::string error;
//   if (!cfdi::RetrieveTaxes(doc, false, error)) report(error);
#pragma once

#include <string>

namespace model {
class clsDocument;
}

namespace cfdi {

// Gives every line a tax type and rate (and, for IEPS vouchers, its IEPS) that reproduce the
// voucher's IVA16 and IEPS, or leaves the Spanish reason in ErrorMsg. With ShowMsg the outcome
// and any squaring problem are shown in message boxes; without it nothing is shown and a
// run-time error's description goes to ErrorMsg. True when the lines were reconstituted (or
// already added up). Works in memory only; the first run on a record decides: later runs hand
// back its result and ErrorMsg and change nothing.
bool RetrieveTaxes(model::clsDocument& doc, bool ShowMsg, std::string& ErrorMsg);

// Runs the exempt/taxed combination search over the record's grouped lines (IVAExentoItems) as
// they stand, below 10 entries; with exactly one match it sets TaxPerc 0.16 on the lines of the
// entries in the match and 0 on the others (matched by product key and description) and returns
// true. False with no match, several matches, or 10 entries or more.
bool AsignaIVAaPartidas(model::clsDocument& doc);

}  // namespace cfdi
