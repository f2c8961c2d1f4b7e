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

TotalsCalculatorItem& TotalsCalculatorItems::Item(const std::string& key) {
    const auto it = byKey_.find(key);
    if (it == byKey_.end()) rt::raise(rt::err::InvalidProcedureCall, {}, "TotalsCalculatorItems.Item");
    return *it->second;
}

}  // namespace model
