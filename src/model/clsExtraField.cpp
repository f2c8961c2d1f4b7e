/*
 * Publishes the four fields of an extra column by name, through a table built once and shared by
 * all instances.
 */
#include "model/clsExtraField.h"

#include "runtime/MemberHelpers.h"

namespace model {

const rt::MemberTable& clsExtraField::memberTable() const {
    using C = clsExtraField;
    static const rt::MemberTable table{
        rt::field("Key", &C::Key),
        rt::field("FieldName", &C::FieldName),
        rt::field("ColIndex", &C::ColIndex),
        rt::field("MutiplyCoef", &C::MutiplyCoef),
    };
    return table;
}

}  // namespace model
