// One tax line of a document or of one of its lines: name, rate or quota, base, amount,
// whether it is withheld, and the attributes of a CFDi 3.3 tax node.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace model {

class clsDocumentTaxDetail : public RecordOf<clsDocumentTaxDetail> {
public:
    std::int32_t DocumentTaxDetailID = 0;
    std::int32_t DocumentID = 0;
    std::int32_t DocumentItemID = 0;
    std::int32_t TaxItemID = 0;
    std::string TaxName;
    double Amount = 0;
    bool Retention = false;
    double TaxBase = 0;
    bool IVASobreIEPS = false;
    std::int32_t TaxTypeID = 0;
    std::int16_t RegionalTaxID = 0;
    double TaxPerc = 0;
    std::string TaxTypeName;
    std::int16_t ShowTaxID = 0;
    double TaxAmount = 0;
    double Tasa = 0;  // not reachable through Value
    double Base = 0;
    std::string Impuesto;
    std::string TipoFactor;
    double TasaOCuota = 0;
    double Importe = 0;

    // Updates the stored row of DocumentTaxDetailID, or adds a new one and takes its key; a
    // failure rolls back and raises.
    void Save();
    // Rereads the stored row (nothing for an id of 0 or less).
    void Load();
    // Removes the stored row.
    void Delete();
    // The grouping key of a tax node: "IVA16", "IEPS0.59", "IVAExento", "IVA0".
    std::string GetKey() const;

    static const Columns<clsDocumentTaxDetail>& columns();
    std::string className() const override { return "clsDocumentTaxDetail"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
