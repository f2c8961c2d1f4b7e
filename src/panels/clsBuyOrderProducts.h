// The rows of the buy order panel, in the order they were added, each keyed "ID" followed by its
// product. Load appends the components of one document that still have a balance to buy.
#pragma once

#include <cstdint>
#include <string>

#include "model/RecordList.h"
#include "panels/clsBuyOrderProduct.h"

namespace panels {

class clsBuyOrderProducts : public model::RecordList<clsBuyOrderProduct> {
public:
    // Appends the rows of vwQTVProductComponentsQuantity for the document whose Balance is above
    // 0 (nothing for an id of 0 or less). The list is not emptied first: a product already held
    // fails (457), and the rows added before it stay.
    void Load(std::int32_t DocumentID);
    // Save (or Delete) of every record in list order, as one unit.
    void Save();
    void RemoveDeleted();

    std::string className() const override { return "clsBuyOrderProducts"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace panels
