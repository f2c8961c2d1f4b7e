// A keyed list of values, the engine class "BaltrumLib.clsValores": Add(name) makes and returns
// the item kept under that name (names compared without regard to case; adding a name again
// gives the item already there), Item(name) gives the item or Nothing when the list holds none
// of that name, Count and enumeration in the order of addition.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/Object.h"

namespace engine {

class clsValor;

class clsValores : public rt::Object {
public:
    std::shared_ptr<clsValor> Add(std::string_view name);
    // The item of that name, or null.
    std::shared_ptr<clsValor> find(std::string_view name) const;
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(items_.size()); }
    const std::vector<std::shared_ptr<clsValor>>& items() const noexcept { return items_; }

    std::string className() const override { return "clsValores"; }
    const rt::MemberTable& memberTable() const override;

private:
    std::vector<std::shared_ptr<clsValor>> items_;
    std::unordered_map<std::string, std::size_t> byName_;  // folded name -> position
};

}  // namespace engine
