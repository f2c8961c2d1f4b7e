// One tax of a tax type, as the tax catalogue view vwQTVTaxTypeDetail gives it.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace model {

class clsTax : public RecordOf<clsTax> {
public:
    std::int32_t TaxTypeID = 0;
    double TaxPerc = 0;  // a percentage: 16 is 16 %
    bool Retention = false;
    bool IVASobreIEPS = false;
    std::int32_t TaxItemID = 0;
    std::string TypeTax;  // "IVA", "IEPS", ...
    std::string TaxName;
    std::int16_t RegionalTaxID = 0;  // 0 federal, 1 or more local
    double TaxAmount = 0;            // quota per unit
    std::int16_t ShowTaxID = 0;

    static const Columns<clsTax>& columns();
    std::string className() const override { return "clsTax"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
