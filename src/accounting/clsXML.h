// One row of the SAT register offered for an opening balance: a CFDi not linked to any document
// yet, its amount in national currency (MontoMN = TC x Monto) split into the part regarded as
// paid at the cut-off date (Pagado) and the part still open (Saldo). Handed out by clsXMLs.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace accounting {

class clsXML : public rt::Object {
public:
    std::string Key;  // "ID" followed by DocSATID
    std::int32_t DocSATID = 0;
    rt::Variant Fecha;  // the register's FechaEmision, a date
    std::string UUID;
    std::string Folio;  // Serie followed by Folio
    double Monto = 0;
    std::string Divisa;
    double TC = 0;
    double MontoMN = 0;
    double Pagado = 0;
    double Saldo = 0;
    std::string TipoComprobante;  // the kind the row was loaded for ("ingreso", "egreso")

    std::string className() const override { return "clsXML"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace accounting
