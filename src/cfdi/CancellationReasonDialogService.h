// The shared cancellation-reason dialog, as the cancellation asks for it.
#pragma once

#include <cstdint>
#include <optional>

#include "cfdi/CancelMultipleDocument.h"

namespace cfdi {

class CancellationReasonDialogService {
public:
    virtual ~CancellationReasonDialogService() = default;
    // Shown modally: nothing when the user left it by Cancel or the close box. `preset`
    // preselects a reason; without one the reason chosen last is preselected. `DocumentID` (0 when
    // none or several) is the document cancelled, whose substitutes reason 01 offers.
    virtual std::optional<CancellationReasonChoice> AskCancellationReason(std::optional<std::int32_t> preset,
                                                                          std::int32_t DocumentID) = 0;
};

}  // namespace cfdi
