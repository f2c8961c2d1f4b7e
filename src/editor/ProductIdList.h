// The product picker's answer "id,id,…" as ids: entries trimmed, empty ones skipped; "" and "-1"
// give none. An entry that is not a whole number refuses the whole answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

struct ProductIdList {
    std::vector<std::int32_t> ids;
    std::string refused;  // the first entry that is no id ("" when every entry is one)
};

ProductIdList parseProductIds(std::string_view answer);

}  // namespace editor
