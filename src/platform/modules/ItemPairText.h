// The text in which the documents module hands one line to the document-item module and reads it
// back: one pair per column, "key=value;", in column order. A value may hold "=" (the key ends at
// the first "="). Inside a value "\" is written "\\" and ";" is written "\;", so that a value that
// holds ";" travels whole in both directions; both sides of the exchange use these functions.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace modules {

using ItemPair = std::pair<std::string, std::string>;  // column key, value as text

std::string composeItemPairs(const std::vector<ItemPair>& pairs);

// The pairs of a text: each part up to an unescaped ";" is one pair; a last part without its ";"
// is not a pair; empty parts and parts without "=" are skipped.
std::vector<ItemPair> parseItemPairs(std::string_view text);

}  // namespace modules
