// The payment receipts loaded from the company's payment-receipt folder, in the order they were
// added, each under its file name. Keys compare without regard to case; Item and Remove fail on
// a miss (5) and a file name already held fails (457).
#pragma once

#include <memory>
#include <string>

#include "model/KeyedList.h"
#include "registration/clsXMLCobro.h"

namespace registration {

class clsXMLCobros : public model::KeyedList<clsXMLCobro> {
public:
    // A new empty receipt whose Key is the file name Key, held under that key.
    std::shared_ptr<clsXMLCobro> Add(const std::string& Key);

    std::string className() const override { return "clsXMLCobros"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace registration
