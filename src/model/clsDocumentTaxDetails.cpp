/*
 * Gives a list of tax lines its calculations, storage and access by name. Apart from node and
 * memberTable, each method hands the list itself to a free function, so the tax rules are not in
 * these bodies. Methods that only work out an amount pass the list as const, while refreshing,
 * loading, saving and removing pass it as modifiable.
 */
#include "model/clsDocumentTaxDetails.h"

#include "model/DocumentTaxLines.h"
#include "model/TaxLineRebuild.h"
#include "model/clsDocumentItems.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"

namespace model {

RT_REGISTER_CLASS("Document.clsDocumentTaxDetails", clsDocumentTaxDetails);

// Finds or creates the line held under a key, so that amounts sharing a key can meet in one line:
// the first call with "IVA16" adds a line, and a later call returns that same line while it is
// still held under the key.
std::shared_ptr<clsDocumentTaxDetail> clsDocumentTaxDetails::node(const std::string& key) {
    if (auto found = item(key)) return found;
    // Add gets a local copy, so the caller's key stays as it was even if Add writes to its
    // argument.
    std::string k = key;
    return Add(k);
}

void clsDocumentTaxDetails::Refresh(double DiscountGlobal, bool GroupByTaxItem, bool IVASobreIEPS) {
    refreshTaxLinesReported(*this, DiscountGlobal, GroupByTaxItem, IVASobreIEPS);
}
void clsDocumentTaxDetails::LoadAllSystemTaxes() { appendSystemTaxesReported(*this); }
double clsDocumentTaxDetails::GetMontoIEPSCuotaNoDesglosado(std::int32_t TaxTypeID, double CoefUnit) const {
    return iepsCuotaNoDesglosado(*this, TaxTypeID, CoefUnit);
}
double clsDocumentTaxDetails::GetMontoIEPSTasaNoDesglosado(std::int32_t TaxTypeID, double PrecioUnitarioBruto) const {
    return iepsTasaNoDesglosado(*this, TaxTypeID, PrecioUnitarioBruto);
}
double clsDocumentTaxDetails::GetMontoBaseIVA(std::int32_t TaxTypeID, double ImporteConDescuento, double CoefUnit,
                                              double Quantity) const {
    return montoBaseIVA(*this, TaxTypeID, ImporteConDescuento, CoefUnit, Quantity);
}
// The result is a list of this same type, handed back through a shared pointer, while the list it
// is drawn from is passed as const.
std::shared_ptr<clsDocumentTaxDetails> clsDocumentTaxDetails::GetImpuestosBasesPartida(
    std::int32_t TaxTypeID, bool DesglosarIEPSCliente) const {
    return impuestosBasesPartida(*this, TaxTypeID, DesglosarIEPSCliente);
}
double clsDocumentTaxDetails::TotalLocal() const { return importeLocal(*this); }
double clsDocumentTaxDetails::TotalFederal() const { return importeFederal(*this); }
double clsDocumentTaxDetails::Total() const { return importeTotal(*this); }

void clsDocumentTaxDetails::Load(std::int32_t ID) { loadTaxDetails(*this, ID); }
// The parameter NumDecimalesMoneda hides the list's field of the same name, so the number of
// decimals passed on is the caller's and the field is not updated here.
void clsDocumentTaxDetails::Save(std::int32_t DocumentID, std::int16_t NumDecimalesMoneda) {
    saveTaxDetails(*this, DocumentID, NumDecimalesMoneda);
}
void clsDocumentTaxDetails::RemoveDeleted() { removeDeletedTaxDetails(*this); }

const rt::MemberTable& clsDocumentTaxDetails::memberTable() const {
    using C = clsDocumentTaxDetails;
    // Built once, on the first call, and shared by every list of this class; the lambda is needed
    // because the table is extended after its initial fields.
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
        // Each member is taken by value because the elements of a braced list are const: the copy
        // can be moved into the table, the element itself could not. Required{2} makes the first
        // two arguments of Refresh obligatory and leaves IVASobreIEPS optional for calls made
        // through the table.
        for (rt::Member m : {rt::method("Refresh", &C::Refresh, rt::Required{2}),
                             rt::method("LoadAllSystemTaxes", &C::LoadAllSystemTaxes),
                             rt::method("GetMontoIEPSCuotaNoDesglosado", &C::GetMontoIEPSCuotaNoDesglosado),
                             rt::method("GetMontoIEPSTasaNoDesglosado", &C::GetMontoIEPSTasaNoDesglosado),
                             rt::method("GetMontoBaseIVA", &C::GetMontoBaseIVA),
                             rt::method("GetImpuestosBasesPartida", &C::GetImpuestosBasesPartida),
                             rt::method("TotalLocal", &C::TotalLocal), rt::method("TotalFederal", &C::TotalFederal),
                             rt::method("Total", &C::Total), rt::method("Load", &C::Load), rt::method("Save", &C::Save),
                             rt::method("RemoveDeleted", &C::RemoveDeleted)})
            t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace model
