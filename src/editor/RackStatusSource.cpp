/*
 * Forwards the editor's rack status queries unchanged to the logistics area, and registers one
 * shared instance in the document services.
 */
#include "editor/RackStatusSource.h"

#include <memory>

#include "logistics/GetRackStatus.h"
#include "model/Services.h"

namespace editor {

std::int16_t RackStatusSource::RackStatus(std::int32_t DocumentID, std::int16_t sign) {
    return logistics::GetRackStatus(DocumentID, sign);
}

void installRackStatusSource() { document::services().set<RackStatusService>(std::make_shared<RackStatusSource>()); }

}  // namespace editor
