// One entry of the currency-name cache: a currency text as a CFDi carries it and the currency
// the user chose for it.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"

namespace model {

class clsMoneda : public rt::Object {
public:
    std::string Key;
    std::string NombreMoneda;  // the text of the CFDi's Moneda attribute
    std::int32_t CurrencyID = 0;

    std::string className() const override { return "clsMoneda"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
