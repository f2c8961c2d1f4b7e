// The editor's products to deliver, read from the delivery tools' deliverable items.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "editor/EditorServices.h"

namespace editor {

class DeliverItemsSource final : public DeliverItemsService {
public:
    // The (ordered, delivered) quantities of each deliverable item the lines give.
    std::vector<std::pair<double, double>> DeliverItems(std::int32_t DocumentID,
                                                        const model::clsDocumentItems& lines) override;
    // A fresh clsDeliverItems of the lines, with the quantities of each item.
    Refreshed RefreshDeliverItems(std::int32_t DocumentID, const model::clsDocumentItems& lines) override;
};

// Installs it as the editor's DeliverItemsService.
void installDeliverItemsSource();

}  // namespace editor
