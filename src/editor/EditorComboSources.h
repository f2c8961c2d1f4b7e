// The sources of the editor's header lists and the party controls of the module's recipient kind,
// worked out on every load before the engine fills the lists from the document row.
//
// A source is a combo's Tag: "query|2Column@" (key first, text second). New documents leave
// deleted records out; saved documents also admit the values they hold. The module's filters
// are administrators' SQL and go in as stored; group names go in quoted; ids as numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/EditorControls.h"

namespace engine {
class DataLayer;
}

namespace editor {

// What the sources read: the window, the company and the module's parameters.
struct ComboSourceContext {
    std::int32_t ID = 0;  // 0: a new document
    std::int32_t DocRecipient = 0;
    std::int32_t DocumentTypeID = 0;
    std::int32_t WindowBusinessEntityID = 0;
    std::int32_t WindowContactID = 0;
    bool UseTender = false;
    std::int32_t OwnedBusinessEntityID = 0;
    // A text module parameter ("0" for a key the module lacks) and a numeric one.
    std::function<std::string(const std::string&)> text;
    std::function<std::int32_t(const std::string&)> number;
    // A column of the saved document's row as a number (Null gives 0); raises for a missing one.
    std::function<double(const std::string&)> current;
    // The party stored with the saved document (docDocument's BusinessEntityID, 0 when none).
    std::function<std::int32_t()> storedParty;
};

// What the load hands to the panel besides the shown controls, captions and widths (which go
// into the EditorControls).
struct ComboSources {
    // Tags set, in the order set; a control not listed keeps the Tag it has.
    std::vector<std::pair<std::string, std::string>> tags;
    // The query whose rows the panel adds to cboCustom ("" when the list is left alone).
    std::string customQuery;
    // "Personalizado" (item data -1) goes last into cboPaymentTerms.
    bool customPaymentTerm = false;
    // The editor's party or contact, and the window's party, when they are set.
    std::optional<std::int32_t> BusinessEntityID;
    std::optional<std::int32_t> ContactID;
    std::optional<std::int32_t> WindowBusinessEntityID;

    // The Tag set for a control; nullopt when none was.
    std::optional<std::string> tag(const std::string& control) const;
};

inline constexpr const char* kCustomPaymentTerm = "Personalizado";
inline constexpr std::int32_t kCustomPaymentTermData = -1;

// Sets the party caption and controls of the recipient kind in `controls` and gives back the
// sources. Every step stands alone: one that fails is skipped.
ComboSources SetCombosSource(EditorControls& controls, const ComboSourceContext& ctx);

// The rows of the custom list's query, text and item data, in order; a query that does not
// open gives none, a row whose text is Null ends the list.
std::vector<std::pair<std::string, std::int32_t>> customListRows(engine::DataLayer& db, const std::string& query);

}  // namespace editor
