// Stand-in of the suite's financial-operations module library "Quelmar.clsMain": the documents
// module hands it the engine, sets the module and asks it to open an operation in a window. The
// window itself belongs to whoever installs an opener (the program installs the financial
// operation dialog); every call is recorded, in order, so a caller's use can be checked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace quelmar {

class clsMain : public rt::Object {
public:
    rt::Variant BaltrumLib;
    std::int32_t ModuleID = 0;
    // Opens the operation ID of the current module (ID 0: a new one).
    void OpenForm(std::int32_t& ID, const rt::Variant& DefaultTab, bool Modal);

    std::string className() const override { return "clsMain"; }
    // BaltrumLib (Set, Get), ModuleID (Let, Get), OpenForm(ID [, DefaultTab [, Modal]]).
    const rt::MemberTable& memberTable() const override;
};

// What opens an operation's window: (module, operation id). None installed: nothing opens.
using OperationOpener = std::function<void(std::int32_t ModuleID, std::int32_t FinancialOperationID)>;
// Installs the opener (an empty one removes it) and returns the one it replaces.
OperationOpener setOperationOpener(OperationOpener opener);

// The calls received by every instance of this process, oldest first: "BaltrumLib",
// "ModuleID = 248", "OpenForm(17, 1)".
std::vector<std::string> recordedCalls();
void clearRecordedCalls();

// Registers "Quelmar.clsMain" with the class registry of this process (safe to call again).
void registerFinancialOperationsLibrary();

}  // namespace quelmar
