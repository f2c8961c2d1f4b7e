// The currency-name cache: which currency the user chose for each currency text of a CFDi that
// names no currency of the suite. Unlike the record lists, Item fails on a miss (5), and an
// entry may be held without a key. One instance (moduleCache) serves the whole library.
#pragma once

#include <memory>
#include <string>

#include "model/KeyedList.h"
#include "model/clsMoneda.h"

namespace model {

class clsMonedas : public KeyedList<clsMoneda> {
public:
    // The library's cache, created on first use and kept while the library is loaded.
    static const std::shared_ptr<clsMonedas>& moduleCache();

    std::string className() const override { return "clsMonedas"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
