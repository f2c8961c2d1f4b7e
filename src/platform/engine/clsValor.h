// One value of a clsValores list: the name it is kept under (Key) and the value (Valor).
#pragma once

#include <string>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace engine {

class clsValor : public rt::Object {
public:
    std::string Key;
    rt::Variant Valor;

    std::string className() const override { return "clsValor"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace engine
