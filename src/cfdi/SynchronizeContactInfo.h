// The employee named by a payroll CFDi read into a document record, found by the receiver's RFC or
// created as a contact, with what is missing of its employee record in the current company, its
// RFC and CURP keys, its fiscal address and its main information. What exists is never changed.
#pragma once

#include <cstdint>

namespace model {
class clsDocument;
}

namespace cfdi {

// Returns the employee's ContactID (the record's own when above 0, with nothing read). Only for a
// record whose DocRecipientID is 7: any other gives 0 and writes nothing. Sets the record's
// ContactID. Runs as one unit: a failure writes nothing, leaves the record's keys as they were,
// is shown under "Crear Empresa" and gives 0.
std::int32_t SynchronizeContactInfo(model::clsDocument& doc);

}  // namespace cfdi
