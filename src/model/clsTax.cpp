/*
 * Ties the columns of a tax row to the fields of the record, and publishes that same column set as
 * the members callers reach by name.
 */
#include "model/clsTax.h"

#include "model/RecordMembers.h"

namespace model {

const Columns<clsTax>& clsTax::columns() {
    using C = clsTax;
    // Built on the first call and then shared by all records, so it must hold nothing about one
    // tax.
    static const Columns<C> cols{
        {1, "TaxTypeID", &C::TaxTypeID},
        {2, "TaxPerc", &C::TaxPerc},
        {3, "Retention", &C::Retention, Rule::FlagFromNumber},
        {4, "IVASobreIEPS", &C::IVASobreIEPS, Rule::FlagFromNumber},
        {5, "TaxItemID", &C::TaxItemID},
        {6, "TypeTax", &C::TypeTax},
        {7, "TaxName", &C::TaxName},
        {8, "RegionalTaxID", &C::RegionalTaxID},
        {9, "TaxAmount", &C::TaxAmount},
        {10, "ShowTaxID", &C::ShowTaxID},
    };
    return cols;
}

const rt::MemberTable& clsTax::memberTable() const {
    static const rt::MemberTable table = recordMembers(columns().set());
    return table;
}

}  // namespace model
