// The current row of a recordset as RowValues: the row transfer's one way of reading a row,
// whether it comes from a recordset's cells or straight from the database's answer.
#pragma once

#include "platform/engine/Recordset.h"
#include "platform/engine/RowValues.h"

namespace engine {

class RecordsetRow final : public RowValues {
public:
    // Raises as Recordset::valueRef does when the recordset has no current row.
    explicit RecordsetRow(const Recordset& rs);

    int fieldCount() const override { return count_; }
    const std::string& fieldName(int index) const override { return rs_.fieldName(index); }
    int fieldIndex(std::string_view name) const noexcept override { return rs_.fieldIndex(name); }
    std::shared_ptr<const void> columnList() const noexcept override { return rs_.columnList(); }

    rt::Variant value(int index) const override { return cell(index); }
    Found wholeNumber(int index, std::int32_t& out) const override;
    Found number(int index, double& out) const override;
    Found text(int index, std::string_view& out) const override;
    Found flag(int index, bool& out) const override;

private:
    const rt::Variant& cell(int index) const {
        return row_ && index >= 0 && index < count_ ? row_[index] : rs_.valueRef(index);
    }

    const Recordset& rs_;
    const rt::Variant* row_;  // null without a current row
    int count_;
};

}  // namespace engine
