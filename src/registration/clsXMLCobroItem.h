// One concept of a payment-receipt file: an invoice it pays (fiscal folio, series and folio) with
// the invoice's amount and the amount of the payment applied to it, completed with the business
// document that carries that fiscal folio (0 and the zero date when none does).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace registration {

class clsXMLCobroItem : public rt::Object {
public:
    std::string Key;                           // "ID1", "ID2"... in file order
    rt::Variant Fecha = rt::Variant::date(0);  // DateDocument of the document found
    double MontoDocumento = 0;
    std::string DivisaDocumento;
    double MontoAplicado = 0;
    std::string DivisaMontoAplicado;
    double TipoDeCambio = 0;
    std::string UUID;
    std::string Serie;
    std::string Folio;
    std::int32_t DocumentID = 0;  // the document whose CFDi data carries UUID
    std::string NumParcialidad;

    std::string className() const override { return "clsXMLCobroItem"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace registration
