/*
 * Reads one recordset row through typed calls that answer Value, Null or Other, so a caller can
 * tell an empty cell from one of another kind. The row pointer and field count are taken once, at
 * construction, and each read goes through them by way of `cell`.
 */
#include "platform/engine/RecordsetRow.h"

namespace engine {

RecordsetRow::RecordsetRow(const Recordset& rs) : rs_(rs), row_(rs.rowValues()), count_(rs.fieldCount()) {}

RowValues::Found RecordsetRow::wholeNumber(int index, std::int32_t& out) const {
    const rt::Variant& v = cell(index);
    if (v.type() == rt::VarType::Long) {
        out = v.longValue();
        return Found::Value;
    }
    // `out` is untouched here, and readStraightBy counts on it: it passes the field itself, which
    // must keep its value under skipNull.
    return v.isNull() ? Found::Null : Found::Other;
}

RowValues::Found RecordsetRow::number(int index, double& out) const {
    const rt::Variant& v = cell(index);
    switch (v.type()) {
        case rt::VarType::Double:
            out = v.doubleValue();
            return Found::Value;
        case rt::VarType::Long:
            // Widening is exact: a double holds each 32-bit whole number.
            out = v.longValue();
            return Found::Value;
        case rt::VarType::Null:
            return Found::Null;
        default:
            return Found::Other;
    }
}

RowValues::Found RecordsetRow::text(int index, std::string_view& out) const {
    const rt::Variant& v = cell(index);
    if (v.type() == rt::VarType::String) {
        out = v.str();
        return Found::Value;
    }
    return v.isNull() ? Found::Null : Found::Other;
}

RowValues::Found RecordsetRow::flag(int index, bool& out) const {
    const rt::Variant& v = cell(index);
    if (v.type() == rt::VarType::Boolean) {
        out = v.boolValue();
        return Found::Value;
    }
    return v.isNull() ? Found::Null : Found::Other;
}

}  // namespace engine
