// The invoices that one payment receipt pays, in the order its payment complement names them.
// The readers add every entry as "IDNew" without a collection key, so entries are reached by
// position or enumeration; Item fails on a miss (5) and a repeated collection key fails (457).
#pragma once

#include <string>

#include "model/KeyedList.h"
#include "model/clsDoctoRelacionado.h"

namespace model {

class clsDoctoRelacionados : public KeyedList<clsDoctoRelacionado> {
public:
    std::string className() const override { return "clsDoctoRelacionados"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
