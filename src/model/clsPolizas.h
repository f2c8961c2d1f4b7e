// A list of accounting vouchers to show the user, without database access. "IDNew" counts keys
// upward: the first "ID" followed by n, from Count + 1 on, that the list does not hold. Item
// answers nothing on a miss.
#pragma once

#include <memory>
#include <string>

#include "model/RecordList.h"
#include "model/clsPoliza.h"

namespace model {

class clsPolizas : public RecordList<clsPoliza> {
public:
    // A new entry under Key ("IDNew" is replaced as above and written back); a key already held
    // fails (457).
    std::shared_ptr<clsPoliza> Add(std::string& Key);

    std::string className() const override { return "clsPolizas"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
