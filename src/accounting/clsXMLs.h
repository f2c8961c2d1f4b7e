// The register rows of one counterpart offered for its opening balance, newest first. Other
// components create the list as "Document.clsXMLs" and walk it late-bound.
//
//   clsXMLs rows;
//   rows.Load(2, "ingreso", "ACE010101AAA", cutOff, "ACEROS Y TORNILLOS DE MEXICO");
//   for (const auto& row : rows) ... row->Pagado, row->Saldo
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "accounting/clsXML.h"
#include "model/RecordList.h"
#include "runtime/Variant.h"

namespace accounting {

class clsXMLs : public model::RecordList<clsXML> {
public:
    // Appends the company's register rows not linked to a document, of the kind TipoComprobante
    // ("ingreso", "egreso") and of the counterpart: the receiver's RFC for TipoEmisionID 1
    // (issued), the issuer's otherwise. RazonSocial, the counterpart as the dialog shows it:
    // empty takes only rows without a name, "RFC: ..." every row of the RFC, a name only matters
    // for the generic RFC. Rows issued after the day of FechaSaldoInicial are left out; each row
    // starts fully paid. The list is not emptied first; a failure goes to the caller.
    void Load(std::int16_t TipoEmisionID, const std::string& TipoComprobante, const std::string& RFC,
              const rt::Variant& FechaSaldoInicial, const std::string& RazonSocial);

    std::string className() const override { return "clsXMLs"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace accounting
