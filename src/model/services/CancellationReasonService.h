// The shared cancellation-reason dialog, as the editor calls it.
#pragma once

#include <cstdint>
#include <string>

namespace cfdi {

class CancellationReasonService {
public:
    virtual ~CancellationReasonService() = default;
    // The dialog on `reasonID`; True after OK, with the reason chosen (0 and "" when none), its
    // name and the date written back.
    virtual bool ShowCancellationReason(std::int32_t& reasonID, std::string& reasonName, double& cancelledOn) = 0;
};

}  // namespace cfdi
