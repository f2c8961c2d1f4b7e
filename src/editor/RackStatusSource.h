// The editor's rack status, read from the rack rows and lines of the logistics area.
#pragma once

#include <cstdint>

#include "editor/EditorServices.h"

namespace editor {

class RackStatusSource final : public RackStatusService {
public:
    std::int16_t RackStatus(std::int32_t DocumentID, std::int16_t sign) override;
};

// Installs it as the editor's RackStatusService.
void installRackStatusSource();

}  // namespace editor
