// The concepts of one payment receipt, in file order, each under its key ("ID1", "ID2"...).
// Keys compare without regard to case; Item and Remove fail on a miss (5) and a key already
// held fails (457).
#pragma once

#include <memory>
#include <string>

#include "model/KeyedList.h"
#include "registration/clsXMLCobroItem.h"

namespace registration {

class clsXMLCobroItems : public model::KeyedList<clsXMLCobroItem> {
public:
    // A new empty concept whose Key is Key, held under that key.
    std::shared_ptr<clsXMLCobroItem> Add(const std::string& Key);

    std::string className() const override { return "clsXMLCobroItems"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace registration
