// What the SAT register's writers share: a row added with bound values, the concept rows of a
// parsed CFDi as each writer stores them, and the stored forms of the CFDi's dates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Variant.h"

namespace engine {
class DataLayer;
}
namespace model {
class clsDocument;
}

namespace registration {

inline constexpr const char* kSatRegisterTable = "docDocumentCFDiSAT";
inline constexpr const char* kSatConceptTable = "docDocumentItemCFDiSAT";
inline constexpr const char* kSatConceptTaxTable = "docDocumentItemTaxCFDiSAT";
inline constexpr std::size_t kSatDescriptionWidth = 255;

// Column name and value, in the order written.
using SatColumns = std::vector<std::pair<std::string_view, rt::Variant>>;

// INSERT of one row with every value bound; returns the key the database gave it.
std::int32_t insertSatRow(engine::DataLayer& db, std::string_view table, const SatColumns& columns);

// How a writer stores concept rows: the received writer for a 3.3 file (SAT keys with their
// texts, discount, tax sums by SAT code), for other versions, the issued writer (withheld rates,
// "(Sin Descripción)"), and the folder conciliation (the plain columns only).
enum class ConceptStyle { Received33, Received, Issued, Conciliation };
// Adds one concept row per line of the record, in order, under DocSATID, then the tax rows of each
// concept in the same order (every transfer, then every retention, under its own code and rate),
// several rows to a statement. taxesKnown: the rates come from the lines (otherwise IVAPerc and
// IEPSPerc are 0 and no withheld rate is written).
void addConceptRows(engine::DataLayer& db, std::int32_t DocSATID, model::clsDocument& doc, ConceptStyle style,
                    bool taxesKnown);

// A CFDi date or time stamp as stored: "YYYY-MM-DD HH:MM:SS" ("T" read as a blank), Null when
// empty. Text that is no date raises 13.
rt::Variant satTimestamp(const rt::Variant& date);
// The date part only, "YYYY-MM-DD"; Null when empty.
rt::Variant satDate(const rt::Variant& date);

// Links the register rows of the UUID (or, without one, the row DocSATID) to the document or
// operation `id`. Nothing when both are empty.
void linkRegisterRows(engine::DataLayer& db, const std::string& uuid, std::int32_t DocSATID, std::int32_t id);

// The current date and time as the engine stores it.
rt::Variant storedNow();

// Booleans as the database stores them.
inline rt::Variant storedBool(bool b) { return rt::Variant(static_cast<std::int32_t>(b ? -1 : 0)); }

}  // namespace registration
