// A calculator's taxes or withholdings: one detail per tax line (key, display name, withholding
// flag, amount) and their Total.
#pragma once

#include <string>
#include <vector>

namespace model {

struct TotalsTaxDetail {
    std::string Key;
    std::string Name;
    bool Retention = false;
    double Amount = 0;
};

class TotalsTaxDetails {
public:
    std::vector<TotalsTaxDetail> details;
    double Total = 0;

    int Count() const noexcept { return static_cast<int>(details.size()); }
    auto begin() const { return details.begin(); }
    auto end() const { return details.end(); }
};

}  // namespace model
