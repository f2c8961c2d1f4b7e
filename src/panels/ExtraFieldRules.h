// The extra-fields panel's rules, apart from its controls: the value lists written in a field's
// definition, the text box heights, the two display rules (the one applied while the controls
// are built and the one applied when a controlling value changes), the checks of validation, the
// value each input contributes to the change text and writes to the value table, and the list
// queries with their placeholder bound instead of pasted.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "runtime/Variant.h"

namespace engine {
class clsModuleExtraField;
}

namespace panels {

// The kind of a field's input by its ControlTypeID; None gets a caption only.
enum class ExtraControl { None = 0, Text = 1, Combo = 2, Date = 3, Check = 4 };
ExtraControl extraControlOf(std::int32_t controlTypeID);

// One entry of a SimpleList: "k=text" gives a keyed entry, a plain entry has no key. A key that
// is not a whole number leaves the entry without a key and names the problem.
struct SimpleListEntry {
    std::string text;
    std::optional<std::int32_t> key;
    bool keyed = false;  // written as "k=text"
    std::string problem;
};
struct SimpleListItems {
    std::vector<SimpleListEntry> entries;
    // 2 (a pick list) or 0 (the box also takes typed text): the form of the last entry; -1 for
    // a list without entries.
    int style = -1;
};
// Entries separated by ";", each trimmed of spaces; a trailing ";" adds nothing, two in a row give
// an empty entry between them.
SimpleListItems parseSimpleList(std::string_view list);

// Text box heights in twips: the template's 285, single line up to 100 characters, twice for
// 101 to 200, three times for 0 and above 200. Only text (DataTypeID 1) is sized.
inline constexpr int kExtraTextTemplateHeight = 285;
struct ExtraTextShape {
    int height = kExtraTextTemplateHeight;
    bool singleLine = true;
};
ExtraTextShape extraTextShape(std::int32_t dataTypeID, double dataSize);

// What a field's input holds, read from its control.
struct ExtraFieldReading {
    ExtraControl kind = ExtraControl::None;
    std::string text;                     // text box, combo text
    bool selected = false;                // combo: an entry is selected
    std::optional<std::int32_t> itemKey;  // combo: the selected entry's key (none: an entry without key)
    int comboStyle = 2;                   // combo: 2 pick list, 0 editable
    rt::Variant date;                     // picker: a Date, Null when empty
    int check = 0;                        // 0 unchecked, 1 checked, 2 grey
};

// The controlling value as the build-time rule reads it from the controlling field's input.
std::string buildControllingValue(const ExtraFieldReading& controller, std::string_view valueFieldCondition);
// The build-time rule: shown when the condition equals the value, or is "*" and the value is not
// empty.
bool shownAtBuild(std::string_view valueFieldCondition, std::string_view controllingValue);
// The change rule: whether a field waiting for `condition` is shown after its controlling input
// changed to what `changed` holds. An empty condition hides.
bool shownOnChange(const ExtraFieldReading& changed, std::string_view condition);
// The value a changed combo hands to the queries that name it: the selected entry's key, else
// its text.
rt::Variant comboPassValue(const ExtraFieldReading& combo);

// The first failing check of a visible field, as its message; nothing when it passes.
std::optional<std::string> extraFieldProblem(const engine::clsModuleExtraField& field, const ExtraFieldReading& input);

// What an input contributes to the panel's change text; simpleList is the field's SimpleList
// (nullptr when the field has no definition).
std::string extraFieldCadena(const ExtraFieldReading& input, const std::string* simpleList);
// The value an input writes into its column (Null for nothing).
rt::Variant extraFieldStoredValue(const ExtraFieldReading& input, const std::string* simpleList);
// The value a loaded column gives a field: a yes/no column 0 or -1 (Null reads -1), any other
// the stored value as text.
rt::Variant extraFieldLoadedValue(const rt::Variant& stored, bool yesNo);

// A list query ready to run: the configured text with its placeholders turned into bound
// values. run is false when the query must not run.
struct ExtraListQuery {
    bool run = false;
    std::string sql;
    engine::Params params;
};
// Each "[name]" of sql (exact text) becomes "?" bound to value.
ExtraListQuery bindPlaceholder(std::string_view sql, std::string_view name, const rt::Variant& value);
// The build's resolution of a combo's SQL: without "[" it runs as written; the first "[name]"
// takes the stored value of that field when it has one (storedValue gives it, Null or "" when
// none), else the window's record id when name is the primary key (case ignored); otherwise, or
// when "]" comes before "[", the query does not run.
ExtraListQuery resolveComboQuery(std::string_view sql, const std::function<rt::Variant(std::string_view)>& storedValue,
                                 std::string_view primaryKey, std::int32_t recordID);

}  // namespace panels
