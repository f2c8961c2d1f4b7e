// What a depot holds of a product, as the transfer check reads it.
#pragma once

#include <cstdint>

namespace engine {
class DataLayer;
}

namespace editor {

// The quantity of the product present in the depot (0 when it holds none).
double presentInDepot(engine::DataLayer& db, std::int32_t productID, std::int32_t depotID);

}  // namespace editor
