// Stand-in of the suite's accounting module library "Accounting.clsMain": it would create the
// accounting vouchers (polizas) of a document. This stand-in keeps no books; it records every
// call it receives, in order, and answers CrearPolizasDocumento with a number a test can set.
// The voucher builders CrearPolizasFinancialOperation and CrearPolizasDiario hand back a
// clsPolizaSet whose Save answers a text a test can set (or fails when told to).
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
    // Creates the vouchers of the document; above 0 when vouchers were created. `rest` is the
    // optional second argument as recorded (", False"), empty when it was left out.
    std::int32_t CrearPolizasDocumento(std::int32_t DocumentID, const std::string& rest = {});
    // The vouchers of a financial operation, and the journal vouchers of a document, not saved yet.
    rt::ObjectRef CrearPolizasFinancialOperation(std::int32_t FinancialOperationID, const std::string& rest = {});
    // Creates the vouchers of a transfer; answers as CrearPolizasDocumento.
    std::int32_t CrearPolizasTraspaso(std::int32_t TransferID, const std::string& rest = {});
    rt::ObjectRef CrearPolizasDiario(std::int32_t DocumentID);
    // Shows the text a Save returned.
    void ShowMsgResult(const std::string& text);

    std::string className() const override { return "clsMain"; }
    // BaltrumLib (Get, Let, Set), CrearPolizasDocumento(DocumentID[, flag]),
    // CrearPolizasFinancialOperation(ID[, flag]), CrearPolizasTraspaso(TransferID[, flag]),
    // CrearPolizasDiario(DocumentID), ShowMsgResult(text). A flag passed is recorded:
    // "CrearPolizasDocumento(17, False)".
    const rt::MemberTable& memberTable() const override;
};

// The vouchers one builder made; Save writes them and answers a text for the user ("" when there
// is nothing to tell). Recorded as "Save(Diario 17)" or "Save(FinancialOperation 4)".
class clsPolizaSet : public rt::Object {
public:
    clsPolizaSet(std::string kind, std::int32_t id) : kind_(std::move(kind)), id_(id) {}
    std::string Save();

    std::string className() const override { return "clsPolizaSet"; }
    const rt::MemberTable& memberTable() const override;

private:
    std::string kind_;
    std::int32_t id_;
};

// The calls received by every instance of this process, oldest first, written as
// "BaltrumLib = Engine" and "CrearPolizasDocumento(17)".
std::vector<std::string> recordedCalls();
void clearRecordedCalls();
// The answer of the next CrearPolizasDocumento calls (1 until set).
void setVoucherResult(std::int32_t result);
// The text every following Save answers ("" until set), and whether Save fails instead (error 5).
void setSaveText(std::string text);
void setSaveFails(bool fails);

// Registers "Accounting.clsMain" with the class registry of this process (safe to call again).
void registerAccountingLibrary();

}  // namespace accounting
