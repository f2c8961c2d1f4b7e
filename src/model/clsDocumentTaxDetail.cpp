/*
 * Ties the fields of one tax line to numbered, named columns and forwards its storage and key work
 * to free functions that receive the record itself. The column set is also the base of the member
 * table, which adds Tasa and the four methods to it.
 */
#include "model/clsDocumentTaxDetail.h"

#include "model/DocumentTaxLines.h"
#include "model/RecordMembers.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"

namespace model {

RT_REGISTER_CLASS("Document.clsDocumentTaxDetail", clsDocumentTaxDetail);

const Columns<clsDocumentTaxDetail>& clsDocumentTaxDetail::columns() {
    using C = clsDocumentTaxDetail;
    // The numbers run from 1 to 20 without a gap but do not follow the declaration order:
    // ShowTaxID is declared before TaxAmount, yet it is 20 and TaxAmount 19. Impuesto is the one
    // column with a conversion rule.
    static const Columns<C> cols{
        {1, "DocumentTaxDetailID", &C::DocumentTaxDetailID},
        {2, "DocumentID", &C::DocumentID},
        {3, "DocumentItemID", &C::DocumentItemID},
        {4, "TaxItemID", &C::TaxItemID},
        {5, "TaxName", &C::TaxName},
        {6, "Amount", &C::Amount},
        {7, "Retention", &C::Retention},
        {8, "TaxBase", &C::TaxBase},
        {9, "IVASobreIEPS", &C::IVASobreIEPS},
        {10, "TaxTypeID", &C::TaxTypeID},
        {11, "RegionalTaxID", &C::RegionalTaxID},
        {12, "TaxPerc", &C::TaxPerc},
        {13, "TaxTypeName", &C::TaxTypeName},
        {14, "Base", &C::Base},
        {15, "Impuesto", &C::Impuesto, Rule::TextFromNumber},
        {16, "TipoFactor", &C::TipoFactor},
        {17, "TasaOCuota", &C::TasaOCuota},
        {18, "Importe", &C::Importe},
        {19, "TaxAmount", &C::TaxAmount},
        {20, "ShowTaxID", &C::ShowTaxID},
    };
    return cols;
}

void clsDocumentTaxDetail::Save() { saveTaxDetail(*this); }
void clsDocumentTaxDetail::Load() { loadTaxDetail(*this); }
void clsDocumentTaxDetail::Delete() { deleteTaxDetail(*this); }
std::string clsDocumentTaxDetail::GetKey() const { return taxDetailKey(*this); }

const rt::MemberTable& clsDocumentTaxDetail::memberTable() const {
    using C = clsDocumentTaxDetail;
    // Tasa is added by hand because it has no column. Calling columns() here builds the column
    // table first, whichever of the two is asked for first.
    static const rt::MemberTable table = recordMembers(
        columns().set(), {rt::field("Tasa", &C::Tasa), rt::method("Save", &C::Save), rt::method("Load", &C::Load),
                          rt::method("Delete", &C::Delete), rt::method("GetKey", &C::GetKey)});
    return table;
}

}  // namespace model
