#include "editor/DeliverItemsSource.h"

#include <memory>

#include "logistics/RefreshDeliveryItems.h"
#include "logistics/clsDeliverItems.h"
#include "model/Services.h"

namespace editor {

std::vector<std::pair<double, double>> DeliverItemsSource::DeliverItems(std::int32_t DocumentID,
                                                                        const model::clsDocumentItems& lines) {
    logistics::clsDeliverItems items;
    logistics::RefreshDeliveryItems(DocumentID, lines, items);
    std::vector<std::pair<double, double>> out;
    out.reserve(static_cast<std::size_t>(items.Count()));
    for (const auto& item : items) out.emplace_back(item->Quantity, item->QtyDelivered);
    return out;
}

void installDeliverItemsSource() {
    document::services().set<DeliverItemsService>(std::make_shared<DeliverItemsSource>());
}

}  // namespace editor
