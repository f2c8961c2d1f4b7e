// Stand-in of the suite's voucher library "Trevask.clsMain": it shows one accounting voucher
// (OpenForm) and synchronises the vouchers of a selection (SincronizarPolizas). It records every
// call it receives, in order; OpenForm then prints the voucher through the module's own voucher
// record ("Document.clsPolizas", late-bound) unless a test turned the printouts off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace trevask {

class clsMain : public rt::Object {
public:
    rt::Variant BaltrumLib;  // the engine

    std::string className() const override { return "clsMain"; }
    // BaltrumLib (Get, Let, Set), OpenForm(PolizaID[, DefaultTab][, Modal]),
    // SincronizarPolizas(AllIDs, flag). Recorded as "OpenForm(12, , False)" and
    // "SincronizarPolizas(3,4, True)".
    const rt::MemberTable& memberTable() const override;
};

std::vector<std::string> recordedCalls();
void clearRecordedCalls();
// Whether OpenForm prints the voucher (true until set).
void setShowPrintouts(bool show);

// Registers "Trevask.clsMain" with the class registry of this process (safe to call again).
void registerVoucherLibrary();

}  // namespace trevask
