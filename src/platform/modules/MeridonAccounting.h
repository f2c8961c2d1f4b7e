// Stand-in of the outside accounting package "Meridon.clsMain": it removes accounting vouchers
// from the package's books. This stand-in keeps no books; it records every call it receives, in
// order, so that a caller's use of the package can be checked.
#pragma once

#include <string>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace meridon {

class clsMain : public rt::Object {
public:
    // The suite's engine, handed over by the caller before any other call.
    rt::Variant BaltrumLib;
    // The vouchers the next call works on (the voucher's PolizaID as the documents module sets it).
    rt::Variant AllIDs;
    // Removes the voucher Ejercicio / Periodo / Tipo / Num from the package's books.
    void SuprimirPoliza(const rt::Variant& Ejercicio, const rt::Variant& Periodo, const rt::Variant& Tipo,
                        const rt::Variant& Num);

    std::string className() const override { return "clsMain"; }
    // BaltrumLib (Get, Let, Set), AllIDs (Get, Let), SuprimirPoliza(Ejercicio, Periodo, Tipo, Num).
    const rt::MemberTable& memberTable() const override;
};

// The calls received by every instance of this process, oldest first, written as
// "AllIDs = 12" and "SuprimirPoliza(2024, 3, 1, 17)".
std::vector<std::string> recordedCalls();
void clearRecordedCalls();

// Registers "Meridon.clsMain" with the class registry of this process (safe to call again).
void registerAccountingPackage();

}  // namespace meridon
