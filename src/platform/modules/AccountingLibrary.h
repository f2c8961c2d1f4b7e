// Stand-in of the suite's accounting module library "Accounting.clsMain": it would create the
// accounting vouchers (polizas) of a document. This stand-in keeps no books; it records every
// call it receives, in order, and answers CrearPolizasDocumento with a number a test can set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace accounting {

class clsMain : public rt::Object {
public:
    rt::Variant BaltrumLib;  // the engine
    // Creates the vouchers of the document; above 0 when vouchers were created.
    std::int32_t CrearPolizasDocumento(std::int32_t DocumentID);

    std::string className() const override { return "clsMain"; }
    // BaltrumLib (Get, Let, Set), CrearPolizasDocumento(DocumentID).
    const rt::MemberTable& memberTable() const override;
};

// The calls received by every instance of this process, oldest first, written as
// "BaltrumLib = Engine" and "CrearPolizasDocumento(17)".
std::vector<std::string> recordedCalls();
void clearRecordedCalls();
// The answer of the next CrearPolizasDocumento calls (1 until set).
void setVoucherResult(std::int32_t result);

// Registers "Accounting.clsMain" with the class registry of this process (safe to call again).
void registerAccountingLibrary();

}  // namespace accounting
