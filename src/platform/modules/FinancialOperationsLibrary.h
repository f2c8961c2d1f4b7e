// Stand-in of the suite's financial-operations module library "Quelmar.clsMain": the documents
// module hands it the engine, sets the module (and, for a new operation, its sign, amount,
// recipient kind, party and the documents it settles) and asks it to open an operation in a
// window. The window itself belongs to whoever installs an opener (the program installs the new
// transaction dialog); every call is recorded, in order, so a caller's use can be checked.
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
    std::int16_t DebitCreditCoef = 0;
    double Amount = 0;
    std::string DocRecipient;  // the module parameter as read
    std::int32_t BusinessEntityID = 0;
    std::int32_t ContactID = 0;
    std::string AllDocumentIDs;  // the documents the operation settles, comma-separated
    // Opens the operation ID of the current module (ID 0: a new one).
    void OpenForm(std::int32_t& ID, const rt::Variant& DefaultTab, bool Modal);

    std::string className() const override { return "clsMain"; }
    // BaltrumLib (Set, Get), ModuleID, DebitCreditCoef, Amount, DocRecipient, BusinessEntityID,
    // ContactID, AllDocumentIDs (Let, Get), OpenForm(ID [, DefaultTab [, Modal]]).
    const rt::MemberTable& memberTable() const override;
};

// What an opener is asked to show: the operation of a module (0: a new one) and, for a new one,
// the values the caller set on the library before OpenForm.
struct OperationRequest {
    std::int32_t ModuleID = 0;
    std::int32_t FinancialOperationID = 0;
    std::int16_t DebitCreditCoef = 0;
    double Amount = 0;
    std::string DocRecipient;
    std::int32_t BusinessEntityID = 0;
    std::int32_t ContactID = 0;
    std::string AllDocumentIDs;
};

// What opens an operation's window. None installed: nothing opens.
using OperationOpener = std::function<void(const OperationRequest& request)>;
// Installs the opener (an empty one removes it) and returns the one it replaces.
OperationOpener setOperationOpener(OperationOpener opener);

// The calls received by every instance of this process, oldest first: "BaltrumLib",
// "ModuleID = 248", "Amount = 1500", "AllDocumentIDs = 4,7", "OpenForm(17, 1)".
std::vector<std::string> recordedCalls();
void clearRecordedCalls();

// Registers "Quelmar.clsMain" with the class registry of this process (safe to call again).
void registerFinancialOperationsLibrary();

}  // namespace quelmar
