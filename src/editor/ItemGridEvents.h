// What the item grid's own events decide, apart from the widgets: percentages typed as whole
// numbers (16 for 16 %) and kept as fractions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/Variant.h"

namespace editor {

// Start of an edit: the value the cell shows while it is edited, when it differs from the stored
// one. DeductiblePerc and IEPSPerc show their fraction times 100, unless the cell holds the
// column's default value (an unset default reads 0).
std::optional<double> percentShownOnEdit(std::string_view key, const rt::Variant& value,
                                         const rt::Variant& columnDefault);

// Before an edited value is committed: the fraction for DiscountPerc, TaxPerc, DeductiblePerc and
// IEPSPerc (the typed number / 100); `lineField` names the line field that takes it too
// (DeductiblePerc and IEPSPerc), empty for the other two. Nothing for any other column.
struct PercentCommit {
    double value = 0;
    std::string lineField;
};
std::optional<PercentCommit> percentOnCommit(std::string_view key, const rt::Variant& typed);

}  // namespace editor
