// Ending started production orders (StatusExtraID 2 to 3) with their finished-goods entrances.
//
// EndProduction works on the host's selection: when any selected order is not started, nothing
// changes. Each order is then ended in the transaction of its entrance (a document of type 25 for
// one depot), so an order whose entrance is declined, gets no module or depot, or fails stays
// started; an order with nothing left to enter is ended alone. The closing message counts the
// orders ended.
//
// CreateStoreEntrance makes the entrance of one order: what the order still owes of each made
// product, at the real cost of the supplies that left stock for it (the exits of the supplies
// module) and that no earlier entrance carried, spread over the lines in proportion to their
// standard cost; a line whose product is bought in another unit is converted to it. The entrance
// is saved, applied to stock and opened in a new window after its commit.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "generation/ProductionServices.h"

namespace generation {

// The module whose exits for an order count as its real cost: the installation default
// "ProductionSuppliesModuleID", 400 when it is not set.
std::int32_t productionSuppliesModule();

enum class StoreEntranceOutcome {
    Entered,      // the entrance was saved (and the order ended when asked)
    NothingLeft,  // the order owes nothing more (told)
    Stopped,      // declined, no module or depot: nothing written
};

// Ends the selected orders of the module (ids separated by commas); the number ended.
std::int32_t EndProduction(std::string_view AllIDs, std::int32_t ModuleID, const ProductionServices& services);

// Makes the entrance of each order in turn, ending it with its entrance (or alone when nothing is
// left to enter); the number of orders ended. The first failure stops and raises; orders ended
// before it stay ended.
std::int32_t CreateStoreEntranceForSelection(const std::vector<std::int32_t>& ids, const ProductionServices& services);

// Makes the finished-goods entrance of the order; with endOrder the order is set to ended in the
// same transaction. Raises on a failure, with nothing written.
StoreEntranceOutcome CreateStoreEntrance(std::int32_t DocumentID, const ProductionServices& services,
                                         bool endOrder = false);

}  // namespace generation
