// One value of a product matrix (size, colour...): an engMatrixItem row. Save writes only the
// record's own columns and reads a new row's key back.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace model {

class engMatrixItem : public RecordOf<engMatrixItem> {
public:
    std::int32_t MatrixItemID = 0;
    std::int32_t MatrixID = 0;  // the matrix the value belongs to
    std::string MatrixKey;      // the value as shown and stored on document lines
    std::int16_t OrderNbr = 0;  // position within its matrix

    // Updates the row of MatrixItemID (above 0; a row that does not exist fails) or inserts one
    // and takes back its key. An empty MatrixKey is written as Null. A failure rolls back and
    // raises.
    void Save();
    // Rereads the row of MatrixItemID (nothing for 0 or less).
    void Load();
    // Removes the row.
    void Delete();

    static const Columns<engMatrixItem>& columns();
    std::string className() const override { return "engMatrixItem"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
