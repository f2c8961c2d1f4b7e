// The taxes of a tax type as the catalogue defines them (engTaxTypeItem, engTaxItem, engTax), in
// the form the line arithmetic takes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/LineAmounts.h"

namespace engine {

class DataLayer;

// The taxes of the tax type in the order of their items; none for a type of 0 or below. The rate
// is the tax type's for the item; a tax named "exento" is exempt; a tax with a regional id is
// local; ISR, IVA and IEPS take their SAT codes.
std::vector<LineTaxItem> readLineTaxItems(DataLayer& db, std::int32_t taxTypeID);

// The SAT's code (c_Impuesto) of a federal tax by its short name: "001" ISR, "002" IVA, "003"
// IEPS; empty for any other name.
std::string satTaxCode(std::string_view taxName);
// Whether a tax's or a tax type's name speaks of an exemption ("IVA Exento"), in any case.
bool namesExemption(std::string_view name);

}  // namespace engine
