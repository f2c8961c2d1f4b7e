// One movement of money on an account (a docFinancialOperation row) with its cheque, its bank
// transfer and its payment-chain data (the operation's own docDocumentCFD row).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "finance/clsBankTransfer.h"
#include "finance/clsCheck.h"
#include "model/Record.h"

namespace finance {

class clsFinancialOperation : public model::RecordOf<clsFinancialOperation> {
public:
    std::int32_t FinancialOperationID = 0;
    std::int32_t AltID = 0;
    std::int32_t CurrencyID = 0;
    rt::Variant DateOperation;
    rt::Variant DateAffectation;
    std::int32_t FinancialEntityID = 0;
    double Amount = 0;
    double Rate = 0;
    double AmountPaidCurrency = 0;
    std::int32_t PaymentMethodID = 0;  // 2 cheque, 3 electronic transfer ...
    std::int32_t CheckID = 0;
    std::string Description;
    std::string Comments;
    std::int16_t DebitCreditCoef = 0;
    std::int16_t PartialityNumber = 0;
    std::int16_t PartialityTotal = 0;
    bool Validated = false;
    rt::Variant CancelledOn;
    std::int32_t CancelledBy = 0;
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    rt::Variant ValidatedOn;
    std::int32_t ValidateBy = 0;
    std::int32_t UserID = 0;
    std::int32_t BusinessEntityID = 0;
    double FinancialEntityAmount = 0;
    std::string Reference;
    std::int32_t ModuleID = 0;
    std::int32_t OwnedBusinessEntityID = 0;
    std::int32_t ContactID = 0;
    double AmountRate = 0;
    std::string RFC;
    std::string RecipientName;
    std::int16_t DocumentTypeID = 0;
    std::int16_t DocRecipientID = 0;
    // Payment chain, kept in docDocumentCFD.
    std::string TipoCadenaPago;
    std::string XMLCEPSello;
    std::string XMLCEPNoCertificado;
    std::string XMLCEPCadenaCDA;
    // For callers; the record itself neither reads nor writes them.
    std::int32_t CheckDeletedID = 0;
    std::int32_t BankTransferDeletedID = 0;

    // The operation's cheque and bank transfer, each created empty on first use.
    std::shared_ptr<clsCheck> Check();
    void setCheck(std::shared_ptr<clsCheck> check) { check_ = std::move(check); }
    std::shared_ptr<clsBankTransfer> BankTransfer();
    void setBankTransfer(std::shared_ptr<clsBankTransfer> transfer) { transfer_ = std::move(transfer); }

    // In one transaction: inserts the row (FinancialOperationID 0 or less) or updates it with
    // its amount in words, then the cheque (method 2), the bank transfer (methods 2, 3, 4, 5, 6,
    // 28, 29) and the payment-chain row with the CFDi version in force. Afterwards
    // FinancialOperationID holds the row's id. The first failure rolls everything back, puts the
    // ids back as they were and raises.
    void Save();
    // Reads the row of FinancialOperationID (nothing for 0 or less), its cheque, its bank
    // transfer and its payment-chain data.
    void Load();
    // Load of many operations at once, in a few queries per kind of row: each operation of an id
    // above 0 ends as its own Load would leave it.
    static void loadMany(const std::vector<std::shared_ptr<clsFinancialOperation>>& operations);
    // In one transaction: removes the row and its cheque, bank-transfer and payment-chain rows,
    // and soft-deletes the payment rows that apply it.
    void Delete();

    static const model::Columns<clsFinancialOperation>& columns();
    std::string className() const override { return "clsFinancialOperation"; }
    const rt::MemberTable& memberTable() const override;

    // Whether an operation of this form of payment has a cheque row, and a bank-transfer row.
    static bool hasCheck(std::int32_t paymentMethodID) { return paymentMethodID == 2; }
    static bool hasBankTransfer(std::int32_t paymentMethodID);
    // The ids Save gives the operation, its cheque and its transfer, to put back when a unit
    // that saved them is rolled back.
    struct SavedIds {
        std::int32_t operation, check, checkOperation, transfer, transferOperation;
    };
    SavedIds savedIds();
    void restoreIds(const SavedIds& ids);
    // Sets the four payment-chain fields from the operation's docDocumentCFD row, if any.
    void loadPaymentChain();

protected:
    // A name or ordinal that is not a column reads "###".
    bool readExtra(const model::ColumnSet::Index& index, rt::Variant& out) const override;

private:
    void savePaymentChain();

    std::shared_ptr<clsCheck> check_;
    std::shared_ptr<clsBankTransfer> transfer_;
};

}  // namespace finance
