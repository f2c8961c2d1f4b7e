/*
 * Keeps the lines in an owning vector that sets their order and finds them through a map of raw
 * pointers into it. Each line is its own heap object, so those pointers stay good while the vector
 * grows.
 */
#include "model/TotalsCalculatorItems.h"

#include "runtime/Error.h"

namespace model {

TotalsCalculatorItem& TotalsCalculatorItems::Add(const std::string& key) {
    if (byKey_.count(key)) rt::raise(rt::err::DuplicateKey, {}, "TotalsCalculatorItems.Add");
    lines_.push_back(std::make_unique<TotalsCalculatorItem>());
    TotalsCalculatorItem& line = *lines_.back();
    line.Key = key;
    byKey_.emplace(key, &line);
    return line;
}

void TotalsCalculatorItems::Arrange(const std::vector<std::string>& keys) {
    std::unordered_map<std::string, std::unique_ptr<TotalsCalculatorItem>> held;
    // Moves ownership only, so a kept line stays at its address with its Worked figures. With A
    // and B held and keys B, C given, B is kept, C starts blank and A is destroyed on return.
    for (auto& line : lines_) held.emplace(line->Key, std::move(line));
    lines_.clear();
    byKey_.clear();
    for (const std::string& key : keys) {
        if (byKey_.count(key)) rt::raise(rt::err::DuplicateKey, {}, "TotalsCalculatorItems.Arrange");
        const auto kept = held.find(key);
        std::unique_ptr<TotalsCalculatorItem> line =
            kept != held.end() ? std::move(kept->second) : std::make_unique<TotalsCalculatorItem>();
        line->Key = key;
        byKey_.emplace(key, line.get());
        lines_.push_back(std::move(line));
    }
}

TotalsCalculatorItem& TotalsCalculatorItems::Item(const std::string& key) {
    const auto it = byKey_.find(key);
    if (it == byKey_.end()) rt::raise(rt::err::InvalidProcedureCall, {}, "TotalsCalculatorItems.Item");
    return *it->second;
}

}  // namespace model
