// One rack of a depot: an orgDepotRack row. Position and level are 16-bit (half to even, overflow
// beyond their range); the dimensions are held in single precision. A rack whose DeletedOn is set
// is retired: the catalogue leaves it out, while Delete removes the row for good.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace logistics {

inline constexpr const char* kDepotRackTable = "orgDepotRack";
inline constexpr const char* kDepotRackKey = "DepotRackID";

class clsDepotRack : public model::RecordOf<clsDepotRack> {
public:
    std::int32_t DepotRackID = 0;
    std::int32_t DepotID = 0;
    std::string RackNumber;
    std::string RackName;
    std::int16_t RackPosition = 0;
    std::int16_t RackLevel = 0;
    double RackHeight = 0;
    double RackWidth = 0;
    double RackDepth = 0;
    std::int32_t UserID = 0;
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;

    // Inserts the row (DepotRackID 0 or less) or updates it, and leaves the row's key in
    // DepotRackID, so a second Save updates the same row.
    void Save();
    // Rereads the row of DepotRackID (nothing for 0 or less, or when there is no such row).
    void Load();
    // Removes the row of DepotRackID.
    void Delete();

    static const model::Columns<clsDepotRack>& columns();
    std::string className() const override { return "clsDepotRack"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
