/*
 * Gives the editor the ordered and delivered quantities by filling a new clsDeliverItems on each
 * call through logistics::RefreshDeliveryItems. DeliverItems is the same refresh with only the
 * quantities kept, so the two methods cannot drift apart.
 */
#include "editor/DeliverItemsSource.h"

#include <memory>

#include "logistics/RefreshDeliveryItems.h"
#include "logistics/clsDeliverItems.h"
#include "model/Services.h"

namespace editor {

std::vector<std::pair<double, double>> DeliverItemsSource::DeliverItems(std::int32_t DocumentID,
                                                                        const model::clsDocumentItems& lines) {
    return RefreshDeliverItems(DocumentID, lines).quantities;
}

DeliverItemsService::Refreshed DeliverItemsSource::RefreshDeliverItems(std::int32_t DocumentID,
                                                                       const model::clsDocumentItems& lines) {
    auto items = std::make_shared<logistics::clsDeliverItems>();
    logistics::RefreshDeliveryItems(DocumentID, lines, *items);
    Refreshed out;
    out.quantities.reserve(static_cast<std::size_t>(items->Count()));
    for (const auto& item : *items) out.quantities.emplace_back(item->Quantity, item->QtyDelivered);
    // Moved only after the loop has read it; quantities[n] belongs to the n-th item in the
    // iteration order of the collection handed out.
    out.items = std::move(items);
    return out;
}

void installDeliverItemsSource() {
    document::services().set<DeliverItemsService>(std::make_shared<DeliverItemsSource>());
}

}  // namespace editor
