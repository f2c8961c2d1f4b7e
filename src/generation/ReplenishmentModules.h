// The modules the replenishment commands write to, each an installation setting with its usual
// number as default: the product requests (1131), the purchase orders (183) and the production
// orders (294); and the kind of document a module makes.
#pragma once

#include <cstdint>
#include <optional>

namespace engine {
class DataLayer;
}

namespace generation {

struct ReplenishmentModules {
    // "ProductRequestModuleID", 1131 when it is not set.
    static std::int32_t productRequests();
    // "PurchaseOrderModuleID", 183 when it is not set.
    static std::int32_t purchaseOrders();
    // "ProductionOrderModuleID", 294 when it is not set.
    static std::int32_t productionOrders();

    struct Kind {
        std::int16_t DocumentTypeID = 0;
        std::int16_t DocRecipientID = 0;
    };
    // The document type and recipient of a live module; nothing when the module does not exist.
    static std::optional<Kind> kindOf(engine::DataLayer& db, std::int32_t ModuleID);
};

}  // namespace generation
