/*
 * Holds the rules of the extra fields as functions over plain readings, without touching a
 * control. They parse fixed lists, size text inputs, decide visibility, check entries and convert
 * between what an input holds and what is stored. Visibility is decided in two ways: at build,
 * buildControllingValue turns the controlling field into text for shownAtBuild to compare, while
 * shownOnChange compares according to the kind of input. Bracketed names in a combo's query become
 * bound parameters through bindPlaceholder.
 */
#include "panels/ExtraFieldRules.h"

#include <cmath>
#include <limits>

#include "platform/engine/Values.h"
#include "platform/engine/clsModuleExtraField.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"
#include "runtime/Text.h"
#include "runtime/Utf8.h"

namespace panels {

namespace {

std::string extraTrimSpaces(std::string_view s) { return rt::Trim(s); }

std::string extraRequiredMessage(const engine::clsModuleExtraField& f) {
    return "El campo '" + f.Label + "' es obligatorio.";
}

bool extraHasValue(const rt::Variant& v) { return !v.isNull() && !v.isEmpty(); }

// Leaves out the time of day, so that dates compare by calendar day.
std::string extraDayOf(const rt::Variant& v) { return rt::Format(v, "yyyymmdd"); }

}  // namespace

// Ids outside 1 to 4 give None, for which the functions below answer not shown, no problem, empty
// text or null.
ExtraControl extraControlOf(std::int32_t controlTypeID) {
    switch (controlTypeID) {
        case 1:
            return ExtraControl::Text;
        case 2:
            return ExtraControl::Combo;
        case 3:
            return ExtraControl::Date;
        case 4:
            return ExtraControl::Check;
        default:
            return ExtraControl::None;
    }
}

// Splits at ';' and trims each piece. A trailing ';' adds no entry, but an empty piece in the
// middle does: "a;" gives one entry and "a;;b" gives three.
SimpleListItems parseSimpleList(std::string_view list) {
    SimpleListItems out;
    std::string_view rest = list;
    while (!rest.empty()) {
        const std::size_t semi = rest.find(';');
        const std::string entry = extraTrimSpaces(semi == std::string_view::npos ? rest : rest.substr(0, semi));
        rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
        SimpleListEntry e;
        const std::size_t eq = entry.find('=');
        if (eq == std::string::npos) {
            e.text = entry;
            // Each entry overwrites the style, so the last one decides: "1=A;B" ends with style 0.
            out.style = 0;
        } else {
            e.keyed = true;
            // Only the first '=' separates, so "1=A=B" has the text "A=B". The key is trimmed on
            // both sides, while a space right after the '=' stays in the text.
            e.text = entry.substr(eq + 1);
            const std::string key = extraTrimSpaces(entry.substr(0, eq));
            double number = 0;
            // The range is tested before the cast, since converting a double that does not fit the
            // integer is undefined. A key such as "1.5" keeps its entry in the list, with a
            // problem text in place of the key.
            if (rt::parseNumber(key, number) && std::floor(number) == number &&
                number >= std::numeric_limits<std::int32_t>::min() &&
                number <= std::numeric_limits<std::int32_t>::max())
                e.key = static_cast<std::int32_t>(number);
            else
                e.problem = "La clave '" + key + "' de la lista '" + std::string(list) + "' no es un número entero.";
            out.style = 2;
        }
        out.entries.push_back(std::move(e));
    }
    return out;
}

ExtraTextShape extraTextShape(std::int32_t dataTypeID, double dataSize) {
    ExtraTextShape s;
    // Other data types keep the default shape. For type 1, a size of 100 gives one template
    // height, 101 gives two and 201 gives three; 0, which extraFieldProblem does not treat as a
    // limit, also gives three.
    if (dataTypeID != 1) return s;
    const int h = kExtraTextTemplateHeight;
    if (dataSize == 0) {
        s = {3 * h, false};
    } else if (dataSize <= 100) {
        s = {h, true};
    } else if (dataSize <= 200) {
        s = {2 * h, false};
    } else {
        s = {3 * h, false};
    }
    return s;
}

std::string buildControllingValue(const ExtraFieldReading& c, std::string_view valueFieldCondition) {
    switch (c.kind) {
        case ExtraControl::Text:
            return c.text;
        case ExtraControl::Combo:
            // Without a selected entry that has a key, the combo is represented by its text; with
            // key 7 selected the result is "7".
            if (!c.selected || !c.itemKey) return c.text;
            return std::to_string(*c.itemKey);
        case ExtraControl::Date:
            return extraHasValue(c.date) ? extraDayOf(c.date) : std::string();
        case ExtraControl::Check:
            // For "*" an unchecked box must give empty text, because shownAtBuild accepts any text
            // that is not empty and "0" would show the field.
            if (valueFieldCondition == "*") return c.check == 0 ? std::string() : std::string("1");
            return std::to_string(c.check);
        case ExtraControl::None:
            break;
    }
    return {};
}

bool shownAtBuild(std::string_view valueFieldCondition, std::string_view controllingValue) {
    // Plain text equality, so an empty condition matches an empty controlling value; shownOnChange
    // instead answers false for an empty condition.
    return valueFieldCondition == controllingValue || (valueFieldCondition == "*" && !controllingValue.empty());
}

bool shownOnChange(const ExtraFieldReading& c, std::string_view condition) {
    if (condition.empty()) return false;
    const bool any = condition == "*";
    switch (c.kind) {
        case ExtraControl::Text:
            return any ? !c.text.empty() : c.text == condition;
        case ExtraControl::Combo:
            // Key 0 counts as no key and falls through to the text. Other keys compare as numbers,
            // so the condition "07" matches key 7.
            if (c.selected && c.itemKey && *c.itemKey != 0)
                return any || static_cast<double>(*c.itemKey) == rt::Val(condition);
            return any ? !c.text.empty() : c.text == condition;
        case ExtraControl::Check:
            // A state of 2 matches the condition "2" but not "*", which needs exactly 1.
            return any ? c.check == 1 : static_cast<double>(c.check) == rt::Val(condition);
        case ExtraControl::Date:
            if (!extraHasValue(c.date)) return false;
            return any || extraDayOf(c.date) == extraDayOf(rt::Variant(std::string(condition)));
        case ExtraControl::None:
            break;
    }
    return false;
}

// Key 0 is passed on as a key here, unlike in shownOnChange; the text stands in only when there is
// no selection or no key.
rt::Variant comboPassValue(const ExtraFieldReading& combo) {
    if (combo.selected && combo.itemKey) return rt::Variant(*combo.itemKey);
    return rt::Variant(combo.text);
}

std::optional<std::string> extraFieldProblem(const engine::clsModuleExtraField& f, const ExtraFieldReading& in) {
    const double minLength = f.minLengthValue();
    // An optional field without a minimum length is accepted at once, so the checks below run for
    // mandatory fields and for those with a minimum.
    if (!f.FieldMandatory && !(minLength > 0)) return std::nullopt;
    switch (in.kind) {
        case ExtraControl::Text: {
            if (f.FieldMandatory && in.text.empty()) return extraRequiredMessage(f);
            // Counted in characters, not bytes: "año" has length 3 although it takes 4 bytes in
            // UTF-8.
            const double length = static_cast<double>(rt::utf8::length(in.text));
            const double dataSize = f.dataSizeValue();
            if (f.DataTypeID == 1 && dataSize > 0 && length > dataSize)
                return "El campo '" + f.Label + "' no puede tener más de " + engine::textOf(f.DataSize) +
                       " caracteres.";
            // A minimum applies to optional fields too: left empty with a minimum of 3, the field
            // is refused, since 0 is less than 3. The numeric test for type 2 runs only when there
            // is no minimum.
            if (minLength > 0) {
                if (length < minLength)
                    return "El campo '" + f.Label + "' no puede tener menos de " + engine::textOf(f.minLength) +
                           " caracteres.";
            } else if (f.DataTypeID == 2 && !in.text.empty() && !rt::IsNumeric(rt::Variant(in.text))) {
                return "El campo '" + f.Label + "' tiene que ser numérico.";
            }
            return std::nullopt;
        }
        case ExtraControl::Combo:
            if (f.FieldMandatory && in.text.empty()) return extraRequiredMessage(f);
            return std::nullopt;
        case ExtraControl::Date:
            if (f.FieldMandatory && !extraHasValue(in.date)) return extraRequiredMessage(f);
            return std::nullopt;
        // A check box has a state either way, so being mandatory asks nothing more of it.
        case ExtraControl::Check:
        case ExtraControl::None:
            break;
    }
    return std::nullopt;
}

std::string extraFieldCadena(const ExtraFieldReading& in, const std::string* simpleList) {
    switch (in.kind) {
        case ExtraControl::Text:
            return in.text;
        case ExtraControl::Combo:
            // Tested first, so a keyed list in this style gives its text: with "1=A;2=B" and B
            // selected the result is "B", while extraFieldStoredValue gives the key 2.
            if (in.comboStyle == 2) return in.text;
            if (simpleList && !simpleList->empty()) {
                if (simpleList->find('=') == std::string::npos) return in.text;
                if (!in.selected) return {};
            }
            return in.selected && in.itemKey ? std::to_string(*in.itemKey) : std::string();
        case ExtraControl::Check:
            return in.check == 0 ? "0" : "-1";
        case ExtraControl::Date:
            return extraHasValue(in.date) ? rt::Format(in.date, "yyyy-mm-dd hh:nn:ss") : std::string();
        case ExtraControl::None:
            break;
    }
    return {};
}

rt::Variant extraFieldStoredValue(const ExtraFieldReading& in, const std::string* simpleList) {
    switch (in.kind) {
        case ExtraControl::Text:
            return in.text.empty() ? rt::Variant::null() : rt::Variant(in.text);
        case ExtraControl::Combo:
            // Text typed without picking an entry is stored as it stands; no text at all is stored
            // as null.
            if (!in.selected || !in.itemKey) return in.text.empty() ? rt::Variant::null() : rt::Variant(in.text);
            // In a list without '=' the text is the value, even when the selected entry carries a
            // key.
            if (simpleList && !simpleList->empty() && simpleList->find('=') == std::string::npos)
                return rt::Variant(in.text);
            return rt::Variant(*in.itemKey);
        case ExtraControl::Check:
            return rt::Variant(static_cast<std::int32_t>(in.check == 0 ? 0 : -1));
        case ExtraControl::Date:
            if (!extraHasValue(in.date)) return rt::Variant::null();
            return rt::Variant(rt::Format(in.date, "yyyy-mm-dd hh:nn:ss"));
        case ExtraControl::None:
            break;
    }
    return rt::Variant::null();
}

rt::Variant extraFieldLoadedValue(const rt::Variant& stored, bool yesNo) {
    if (yesNo) {
        // Only a value that is present and equal to 0 loads as 0; a missing one loads as -1, as
        // does any other number.
        const bool zero = extraHasValue(stored) && engine::toNumber(stored) == 0.0;
        return rt::Variant(static_cast<std::int32_t>(zero ? 0 : -1));
    }
    return rt::Variant(engine::textOf(stored));
}

// Each occurrence gets its own '?' and its own copy of the value, since the markers are matched by
// position: "a=[X] OR b=[X]" becomes "a=? OR b=?" with two parameters. The name must match
// exactly, including case.
ExtraListQuery bindPlaceholder(std::string_view sql, std::string_view name, const rt::Variant& value) {
    ExtraListQuery q;
    q.run = true;
    const std::string placeholder = "[" + std::string(name) + "]";
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = sql.find(placeholder, from);
        if (at == std::string_view::npos) break;
        q.sql.append(sql.substr(from, at - from));
        q.sql += '?';
        q.params.push_back(value);
        from = at + placeholder.size();
    }
    q.sql.append(sql.substr(from));
    return q;
}

// Only the first bracketed name is resolved, from the field's stored value or else from the
// record's id when it names the primary key. A name with neither source gives a default
// ExtraListQuery; a query without '[' is returned to run as it stands.
ExtraListQuery resolveComboQuery(std::string_view sql, const std::function<rt::Variant(std::string_view)>& storedValue,
                                 std::string_view primaryKey, std::int32_t recordID) {
    const std::size_t open = sql.find('[');
    if (open == std::string_view::npos) return ExtraListQuery{true, std::string(sql), {}};
    const std::size_t close = sql.find(']');
    if (close == std::string_view::npos || close < open) return {};
    const std::string_view name = sql.substr(open + 1, close - open - 1);
    const rt::Variant stored = storedValue ? storedValue(name) : rt::Variant();
    // Empty text counts as no value, which leaves the primary key rule below its turn.
    if (extraHasValue(stored) && !engine::textOf(stored).empty()) return bindPlaceholder(sql, name, stored);
    // The key is compared without regard to case, but the name is bound as the query spells it, so
    // that the placeholder is found.
    if (!name.empty() && rt::iequals(name, primaryKey)) return bindPlaceholder(sql, name, rt::Variant(recordID));
    return {};
}

}  // namespace panels
