// One accounting voucher of a list to show the user: its id, type name, year, period and
// number. Visualizar prints it as an HTML page.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"

namespace model {

class clsPoliza : public rt::Object {
public:
    std::string Key;
    std::int32_t PolizaID = 0;
    std::int16_t TipoPolizaID = 0;
    std::string TipoPoliza;
    std::int16_t Ejercicio = 0;
    std::int16_t Periodo = 0;
    std::int32_t Num = 0;
    std::int16_t StatusUpdate = 0;

    // The page's file name: "Poliza Diario 2017-03 No12.htm" (period in two digits). A type name
    // never reaches the path as a folder: its separators are written as "_".
    std::string ReportFileName() const;
    // Fills the installation's Poliza.htm from the voucher's lines (vwAccPolizaPrint) into the
    // user's "Polizas" output folder and opens the page. Synchronous: a missing or empty template
    // and a page that was not written fail back to the caller with a description.
    void Visualizar();

    std::string className() const override { return "clsPoliza"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
