// The calculator's lines, in the order they were added, found by key.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/TotalsCalculatorItem.h"

namespace model {

class TotalsCalculatorItems {
public:
    // A new line under the key; a key already held raises 457.
    TotalsCalculatorItem& Add(const std::string& key);
    // The line of that key; raises 5 when there is none.
    TotalsCalculatorItem& Item(const std::string& key);
    // Makes the lines those of `keys`, in that order: a line held under one of them is kept with
    // all it holds, a key not held gets a new line, and lines under other keys go. A key given
    // twice raises 457.
    void Arrange(const std::vector<std::string>& keys);
    int Count() const noexcept { return static_cast<int>(lines_.size()); }
    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

private:
    std::vector<std::unique_ptr<TotalsCalculatorItem>> lines_;
    std::unordered_map<std::string, TotalsCalculatorItem*> byKey_;
};

}  // namespace model
