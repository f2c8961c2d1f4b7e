/*
 * Converts percentages between the stored fraction and the figure a user types, choosing the
 * columns by key without regard to case.
 */
#include "editor/ItemGridEvents.h"

#include "platform/engine/Values.h"
#include "runtime/Text.h"

namespace editor {

namespace {

double percentNumber(const rt::Variant& v) { return engine::toNumber(engine::getValue(v)); }

}  // namespace

std::optional<double> percentShownOnEdit(std::string_view key, const rt::Variant& value,
                                         const rt::Variant& columnDefault) {
    if (!rt::iequals(key, "DeductiblePerc") && !rt::iequals(key, "IEPSPerc")) return std::nullopt;
    const double stored = percentNumber(value);
    // A value equal to the column's default is left as it is; otherwise a stored 0.08 is shown as
    // 8.
    if (stored == percentNumber(columnDefault)) return std::nullopt;
    return stored * 100;
}

std::optional<PercentCommit> percentOnCommit(std::string_view key, const rt::Variant& typed) {
    PercentCommit c;
    // A typed 16 becomes 0.16. The result is dropped for keys that are not percentage columns.
    c.value = percentNumber(typed) / 100;
    if (rt::iequals(key, "DiscountPerc") || rt::iequals(key, "TaxPerc")) return c;
    if (rt::iequals(key, "DeductiblePerc") || rt::iequals(key, "IEPSPerc")) {
        // The name is written out in its fixed spelling, whatever case the key came in.
        c.lineField = rt::iequals(key, "IEPSPerc") ? "IEPSPerc" : "DeductiblePerc";
        return c;
    }
    return std::nullopt;
}

}  // namespace editor
