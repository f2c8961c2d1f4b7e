// An ordered, keyed list of tax lines: a line's or a document's transferred and withheld tax
// nodes, the candidate taxes of a line, or a document's stored tax lines.
#pragma once

#include <cstdint>
#include <memory>

#include "model/RecordList.h"
#include "model/clsDocumentTaxDetail.h"

namespace model {

class clsDocumentItems;

class clsDocumentTaxDetails : public RecordList<clsDocumentTaxDetail> {
public:
    std::shared_ptr<clsDocumentItems> DocumentItems;
    double TaxAmountTotal = 0;
    double RetentionAmountTotal = 0;
    double IEPSExtra = 0;
    std::int32_t DocRecipient = 0;
    std::int16_t NumDecimalesMoneda = 0;
    double ConceptoCuotaIEPS = 0;
    double ConceptoCuotaIVASobreIEPS = 0;
    double ConceptoImporteIEPS = 0;

    // The node held under the key, added under it when missing.
    std::shared_ptr<clsDocumentTaxDetail> node(const std::string& key);

    // ---- Tax computations (TaxLineRebuild.h) ---------------------------------------------------
    // Rebuilds the list from DocumentItems and the tax catalogue; a failure is shown in a
    // message box titled "DocumentTaxDetails.Refresh".
    void Refresh(double DiscountGlobal, bool GroupByTaxItem, bool IVASobreIEPS = false);
    // Appends the system taxes; a failure is shown in a message box titled "LoadAllSystemTaxes".
    void LoadAllSystemTaxes();
    double GetMontoIEPSCuotaNoDesglosado(std::int32_t TaxTypeID, double CoefUnit) const;
    double GetMontoIEPSTasaNoDesglosado(std::int32_t TaxTypeID, double PrecioUnitarioBruto) const;
    double GetMontoBaseIVA(std::int32_t TaxTypeID, double ImporteConDescuento, double CoefUnit, double Quantity) const;
    std::shared_ptr<clsDocumentTaxDetails> GetImpuestosBasesPartida(std::int32_t TaxTypeID,
                                                                    bool DesglosarIEPSCliente) const;
    double TotalLocal() const;
    double TotalFederal() const;
    double Total() const;

    // ---- Stored tax lines of a document (DocumentTaxLines.h) --------------------------------------
    // Appends the document's stored tax lines under "ID" followed by their keys (nothing for an
    // id of 0 or less); the list is not emptied first.
    void Load(std::int32_t ID);
    // Rewrites the document's stored tax lines from the list, with its docDocumentTaxSum and
    // docDocumentTax rows, in one transaction; a failure rolls back and raises.
    void Save(std::int32_t DocumentID, std::int16_t NumDecimalesMoneda);
    // Removes the stored row of every line held, in one transaction.
    void RemoveDeleted();

    std::string className() const override { return "clsDocumentTaxDetails"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
