// The delivery (or reception) of an order, as the editor asks for it.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/Variant.h"

namespace model {
class clsDocumentItems;
}  // namespace model

namespace logistics {

// The order to deliver: the generator works out the items still to deliver from its lines.
struct DeliveryRequest {
    rt::ObjectRef window;                            // the order's document window
    std::int32_t ModuleID = 0;                       // the order's module
    std::int32_t ID = 0;                             // the order
    std::shared_ptr<model::clsDocumentItems> lines;  // the editor's lines of the order
    std::int32_t DepotID = 0;                        // the depot chosen, 0: none
    std::int32_t SalesRepContactID = 0;              // the sales representative chosen, 0: none
    bool ShowMessages = true;                        // show its messages and questions
    bool OpenWindow = true;                          // open the new document in a window
};

class DeliveryGenerationService {
public:
    virtual ~DeliveryGenerationService() = default;
    virtual void GenerateDelivery(const DeliveryRequest& request) = 0;
};

}  // namespace logistics
