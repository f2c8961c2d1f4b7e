/*
 * Matches columns by name once and keeps the result as index pairs, so copying needs no name
 * lookups.
 */
#include "editor/RowColumns.h"

#include "platform/engine/Recordset.h"

namespace editor {

std::vector<std::pair<int, int>> columnPairs(const engine::Recordset& from, const engine::Recordset& to,
                                             std::string_view excluded, std::string_view alsoExcluded) {
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < from.fieldCount(); ++i) {
        const std::string& name = from.fieldName(i);
        if (name == excluded || (!alsoExcluded.empty() && name == alsoExcluded)) continue;
        const int target = to.fieldIndex(name);
        // A negative index means the target lacks the column, which is then skipped.
        if (target >= 0) pairs.emplace_back(i, target);
    }
    return pairs;
}

// Both recordsets must still have the column order the pairs were built from.
void copyColumns(const engine::Recordset& from, engine::Recordset& to, const std::vector<std::pair<int, int>>& pairs) {
    for (const auto& [source, target] : pairs) to.setValue(target, from.value(source));
}

}  // namespace editor
