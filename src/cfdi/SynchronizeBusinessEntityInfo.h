// The counterpart of a CFDi read into a document record, found by its RFC or created as a company
// with its role record under the own company, its RFC key and its fiscal address. What exists is
// never changed; only missing pieces are added.
#pragma once

#include <cstdint>
#include <string>

namespace model {
class clsDocument;
}

namespace cfdi {

// The SAT's RFCs for the public in general and for foreign parties.
constexpr const char* kPublicRFC = "XAXX010101000";
constexpr const char* kForeignRFC = "XEXX010101000";

// One of the two generic RFCs, compared with letter case.
bool isGenericRFC(const std::string& rfc);
// A natural person's RFC: not generic and its fourth character is not a digit (an RFC shorter
// than four characters counts as a person's).
bool isNaturalPersonRFC(const std::string& rfc);

// Returns the counterpart's BusinessEntityID (the record's own when above 0, with nothing read).
// The side is the receiver for DocRecipientID 1, the issuer otherwise; 1, 2, 5 and 9 add a
// missing customer, supplier, account or creditor record. Sets the record's BusinessEntityID,
// its ContactID for a natural person and its FinancialEntityID for a creditor made here. Runs as
// one unit: a failure writes nothing, leaves the three keys as they were, is shown under
// "Crear Empresa" and gives 0.
std::int32_t SynchronizeBusinessEntityInfo(model::clsDocument& doc);

}  // namespace cfdi
