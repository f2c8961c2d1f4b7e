// The delivery address list and dialog and the order chooser of the logistics area, offered to
// the editor's address button, its save and its party road.
#pragma once

namespace editor {

void installDeliveryChoices();

}  // namespace editor
