// Copying a stored row column by column into a new row of the same table, matched by name.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Recordset;
}

namespace editor {

// Source column -> target column, for every column of the source but the excluded ones, matched
// by name.
std::vector<std::pair<int, int>> columnPairs(const engine::Recordset& from, const engine::Recordset& to,
                                             std::string_view excluded, std::string_view alsoExcluded = {});

void copyColumns(const engine::Recordset& from, engine::Recordset& to, const std::vector<std::pair<int, int>>& pairs);

}  // namespace editor
