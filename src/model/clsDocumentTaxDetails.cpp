#include "clsDocumentTaxDetails.h"

#include "clsDocumentItems.h"
#include "runtime/MemberHelpers.h"

namespace model {

std::shared_ptr<clsDocumentTaxDetail> clsDocumentTaxDetails::node(const std::string& key) {
    if (auto found = item(key)) return found;
    std::string k = key;
    return Add(k);
}

const rt::MemberTable& clsDocumentTaxDetails::memberTable() const {
    using C = clsDocumentTaxDetails;
    static const rt::MemberTable table = [] {
        rt::MemberTable t{
            rt::field("DocumentItems", &C::DocumentItems),
            rt::field("TaxAmountTotal", &C::TaxAmountTotal),
            rt::field("RetentionAmountTotal", &C::RetentionAmountTotal),
            rt::field("IEPSExtra", &C::IEPSExtra),
            rt::field("DocRecipient", &C::DocRecipient),
            rt::field("NumDecimalesMoneda", &C::NumDecimalesMoneda),
            rt::field("ConceptoCuotaIEPS", &C::ConceptoCuotaIEPS),
            rt::field("ConceptoCuotaIVASobreIEPS", &C::ConceptoCuotaIVASobreIEPS),
            rt::field("ConceptoImporteIEPS", &C::ConceptoImporteIEPS),
        };
        addCollectionMembers<C>(t);
        return t;
    }();
    return table;
}

}  // namespace model
