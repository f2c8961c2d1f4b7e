// The last step of a CFDi read, shared by the readers of every version: currency and rate made
// whole, an issuer name, the original string in its display form, the IVA and IEPS sums, the tax
// type and withholding rates of the lines, and the expense type and product that the SAT register
// knows for each line description.
#pragma once

#include <cstdint>
#include <string>

#include "cfdi/ReadingScope.h"

namespace model {
class clsDocument;
}

namespace cfdi {

// The TaxTypeID of the tax type of that name (0 when the catalogue lacks it).
std::int16_t taxTypeNamed(const char* name);
// The zero-rate IVA type: "IVA 0%", else "IVA 0".
std::int16_t zeroRateTaxType();

// The original string shown in pieces: a blank before every 20 characters ("" stays "").
std::string cadenaOriginalDisplay(const std::string& cadena);

// The SAT register's classification of the file's concepts: for each register row of the record's
// UUID, the first line of the same description takes the row's expense type, and a product id by
// its product key when it has a key and no product yet. Writes nothing to the database.
void applyRegisterItems(model::clsDocument& doc);

// Runs every normalisation on the record, in order. Reads the tax catalogue, the SAT register and
// the products; writes nothing. A failure raises to the reader's handler. The register's scope
// leaves the classification of the lines out.
void normaliseCfdi(model::clsDocument& doc, ReadingScope scope = ReadingScope::Whole);

}  // namespace cfdi
