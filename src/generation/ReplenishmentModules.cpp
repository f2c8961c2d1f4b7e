/*
 * Finds which module a replenishment command writes to and what kind of document that module
 * makes. The module numbers come from the engine's default values with a fixed fallback, the kind
 * from the module's parameter rows in the database passed in.
 */
#include "generation/ReplenishmentModules.h"

#include <string_view>

#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"

namespace generation {

namespace {

std::int32_t replenishmentSetting(std::string_view key, std::int32_t fallback) {
    const std::int32_t module = engine::toId(engine::getValue(rt::Variant(model::engineDefaultValue(key))));
    // Zero and negative settings count as not set: a ProductRequestModuleID of 0 gives 1131.
    return module > 0 ? module : fallback;
}

}  // namespace

std::int32_t ReplenishmentModules::productRequests() { return replenishmentSetting("ProductRequestModuleID", 1131); }

std::int32_t ReplenishmentModules::purchaseOrders() { return replenishmentSetting("PurchaseOrderModuleID", 183); }

std::int32_t ReplenishmentModules::productionOrders() { return replenishmentSetting("ProductionOrderModuleID", 294); }

std::optional<ReplenishmentModules::Kind> ReplenishmentModules::kindOf(engine::DataLayer& db, std::int32_t ModuleID) {
    if (ModuleID <= 0) return std::nullopt;
    // The look-up only tests that a live row exists. Without it, a deleted module whose parameters
    // are still stored would pass as usable.
    if (db.DLookup("ModuleID", "engModule", "ModuleID=? AND DeletedOn Is Null", {rt::Variant(ModuleID)}).isNull())
        return std::nullopt;
    Kind kind;
    // The value is narrowed to 16 bits, the width of the Kind fields. A result from kindOf proves
    // that the module exists, not that both of its parameters are set.
    const auto parameter = [&](const char* key) {
        return static_cast<std::int16_t>(
            engine::toId(engine::getValue(db.DLookup("[Value]", "engModuleParameter", "ModuleID=? AND ParameterKey=?",
                                                     {rt::Variant(ModuleID), rt::Variant(key)}))));
    };
    kind.DocumentTypeID = parameter("DocumentTypeID");
    kind.DocRecipientID = parameter("DocRecipient");
    return kind;
}

}  // namespace generation
