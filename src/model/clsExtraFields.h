// The extra line columns of one module, in definition order, keyed by column name without
// regard to case.
#pragma once

#include <memory>
#include <string>

#include "model/RecordList.h"
#include "model/clsExtraField.h"

namespace model {

class clsExtraFields : public RecordList<clsExtraField> {
public:
    // Appends a definition with Key and FieldName set to the key and ColIndex one above the
    // number held before. A name already held fails (457).
    std::shared_ptr<clsExtraField> Add(std::string& Key);

    std::string className() const override { return "clsExtraFields"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
