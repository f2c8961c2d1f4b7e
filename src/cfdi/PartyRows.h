// What the synchronisation of the parties a CFDi names shares: the texts written as Null when
// empty or cut to a column's width, the time stamp of new rows, rows added through an insertion
// recordset with their key read back after the store, and the unit each synchronisation runs as.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "runtime/Variant.h"

namespace model {
class clsDocument;
}

namespace cfdi::party {

// Column name and value, set in this order.
using Columns = std::vector<std::pair<std::string_view, rt::Variant>>;

// Mexico in the suite's country list, the language of new parties, the name of a fiscal address.
constexpr std::int32_t kMexicoCountryID = 412;
constexpr std::int32_t kSpanishLanguageID = 3;
constexpr const char* kFiscalAddressName = "Dirección fiscal";

// The criteria of the look-up of a live contact by the RFC of its main information ("?"). The
// deleted check is tied to each candidate row, so the look-up costs the same however many
// contacts there are.
constexpr const char* kLiveContactByRFC =
    "OfficialNumber=? AND EXISTS(SELECT ContactID FROM orgContact AS c WHERE c.ContactID = "
    "orgContactMainInfo.ContactID AND c.DeletedOn is null)";

// The address of one side of the CFDi, as the record holds it.
struct SideAddress {
    const std::string& country;
    const std::string& state;
    const std::string& city;  // the CFDi's colonia
    const std::string& zipCode;
    const std::string& municipality;
    const std::string& street;
    const std::string& extNumber;
    const std::string& intNumber;
};
// The receiver's address, or the issuer's.
SideAddress sideAddress(const model::clsDocument& doc, bool receiver);

// The place columns under their names in address details and contact main info, or in a company's
// main-info row ("AddressFiscal…").
enum class PlaceNames { Plain, Fiscal };
// Widths: 50 characters, municipality and street 255; ContactWidths: the same with municipality
// and street whole; Whole: nothing cut.
enum class PlaceCut { Widths, ContactWidths, Whole };
// Appends the seven place columns (state, city, zip code, municipality, street, exterior and
// interior number), each Null when its text is empty.
void appendPlace(Columns& columns, const SideAddress& place, PlaceNames names, PlaceCut cut);

// The text, or Null when it is empty.
rt::Variant textOrNull(const std::string& text);
// The first `width` characters of the text (characters, not bytes; npos: all), or Null when it
// is empty.
rt::Variant cutOrNull(const std::string& text, std::size_t width);
// The current local date and time as text "YYYY-MM-DD hh:nn:ss".
rt::Variant now();

// An identification key of the party in `ownerColumn` ("BusinessEntityID" or "ContactID"):
// its type, name, value and whether it is the main one, with the stamps of a new row.
struct IdentificationKey {
    std::string_view ownerColumn;
    rt::Variant owner;
    std::int32_t type;
    const char* name;
    rt::Variant value;
    bool main;
};
// Adds the key unless the party has a live key of that type; true when it was added.
bool addIdentificationKey(engine::DataLayer& db, const IdentificationKey& key, const rt::Variant& createdOn,
                          const rt::Variant& createdBy);

// Whether the statement gives a row.
bool hasRow(engine::DataLayer& db, std::string_view sql, const engine::Params& params);
// Adds a row through an updatable recordset on `sql` (a statement that matches no row), sets the
// columns, stores it and returns the key read from `keyColumn` once the row is stored.
std::int32_t addRow(engine::DataLayer& db, std::string_view sql, const engine::Params& params,
                    std::string_view keyColumn, const Columns& columns);
// Opens `sql` for writing; only when it gives no row, adds one as addRow does and returns its key
// (0 when `keyColumn` is empty: a table without a key of its own). Nothing when a row exists.
std::optional<std::int32_t> addRowWhenNone(engine::DataLayer& db, std::string_view sql, const engine::Params& params,
                                           std::string_view keyColumn, const Columns& columns);
// Opens `sql` for writing, adds a row when it gives none, sets the columns on the first row and
// stores it.
void writeRow(engine::DataLayer& db, std::string_view sql, const engine::Params& params, const Columns& columns);

// Runs `body` as one unit inside the caller's transaction: when it fails, every row it wrote is
// rolled back, the record's BusinessEntityID, ContactID and FinancialEntityID are put back as
// they were, the failure is shown in a message box titled `title` and 0 is returned.
std::int32_t runAsUnit(model::clsDocument& doc, std::string_view title, const std::function<std::int32_t()>& body);

}  // namespace cfdi::party
