// One invoice that a payment receipt pays: the attributes of one DoctoRelacionado element of the
// payment complement, filled by the CFDi readers.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"

namespace model {

class clsDoctoRelacionado : public rt::Object {
public:
    std::string Key;
    std::string IdDocumento;  // the fiscal folio (UUID) of the paid invoice
    std::string Serie;
    std::string Folio;
    std::string MonedaDR;
    double TipoCambioDR = 0;
    std::string MetodoDePagoDR;
    std::int16_t NumParcialidad = 0;
    double ImpSaldoAnt = 0;
    double ImpPagado = 0;
    double ImpSaldoInsoluto = 0;

    std::string className() const override { return "clsDoctoRelacionado"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
