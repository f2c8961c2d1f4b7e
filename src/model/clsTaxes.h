// The tax catalogue: every tax of every tax type, loaded afresh by each computation that needs
// tax rates.
#pragma once

#include "model/RecordList.h"
#include "model/clsTax.h"

namespace model {

class clsTaxes : public RecordList<clsTax> {
public:
    // Appends every row of the catalogue view, ordered by tax type and tax item, under the keys
    // ID-1, ID-2, ... (continuing after the keys already held). A failure reaches the caller
    // with the rows read so far kept.
    void LoadAll();

    std::string className() const override { return "clsTaxes"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
