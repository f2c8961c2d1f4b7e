// The last answer of a yes/no question about the current line's product (does it use serial
// numbers, lots): asked again only when the product changes or a refresh is asked for. A product
// id of 0 or less answers false without asking.
#pragma once

#include <cstdint>
#include <functional>

namespace editor {

class ProductFlagCache {
public:
    bool answer(std::int32_t productID, bool refreshValue, const std::function<bool(std::int32_t)>& ask) {
        if (refreshValue) productID_ = 0;
        if (productID == productID_) return answer_;
        productID_ = productID;
        answer_ = productID > 0 && ask(productID);
        return answer_;
    }

private:
    std::int32_t productID_ = 0;
    bool answer_ = false;
};

}  // namespace editor
