/*
 * Exposes a payment row by column, for reading and writing, and stores it as a payment of a
 * document. Value and setValue turn their index into a position through columnOf and then switch
 * on it, so the order of kColumnNames and the case numbers of both switches must change together.
 * Reading an unknown column gives an empty value and writing one does nothing. SavePayment works
 * from the row's fields alone, so the amounts, the rate and FinancialOperationID must be filled in
 * before it is called.
 */
#include "finance/clsPaymentTransaction.h"

#include <array>
#include <string_view>

#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"

namespace finance {

namespace {

using TransactionRow = clsPaymentTransaction;

// The grid's columns: position = index in this table.
constexpr std::array<std::string_view, 18> kColumnNames{
    "Key",
    "DocTransDocID",
    "DocumentTypeID",
    "DocTransDate",
    "DocTransName",
    "DocTransTotal",
    "DocTransPaid",
    "DocTransBalance",
    "DocTransCurrencyID",
    "AmountBaseCurrency",
    "DocPayRate",
    "DocPayAmount",
    "DocPayAmountTransCurrency",
    "DocTransTotalFormated",
    "DocTransPaidFormated",
    "DocTransBalanceFormated",
    "DocRecipientID",
    "PartialityNumber",
};

// The column an index addresses: a whole number 0 to 17, or a name written exactly; -1 for none.
int columnOf(const rt::Variant& index) {
    // Text is compared with the names only, and letter case counts: "DocPayRate" gives 10, while
    // "10" and "docpayrate" give -1.
    if (index.isString()) {
        for (std::size_t i = 0; i < kColumnNames.size(); ++i)
            if (index.str() == kColumnNames[i]) return static_cast<int>(i);
        return -1;
    }
    // Turned away before the conversion, so that an absent or empty index cannot pass for a number
    // and hit a column by accident.
    if (index.isEmpty() || index.isNull() || index.isObject() || index.isArray() || index.isMissing()) return -1;
    double n = 0;
    try {
        n = rt::CDbl(index);
    } catch (...) {
        // A failed conversion means no such column; the error does not reach the caller.
        return -1;
    }
    // Comparing as double instead of casting keeps fractions out: 5.0 matches column 5, while 5.5,
    // -1 and 18 match none.
    for (std::size_t i = 0; i < kColumnNames.size(); ++i)
        if (n == static_cast<double>(i)) return static_cast<int>(i);
    return -1;
}

rt::Variant rowTextOrNull(const std::string& s) { return s.empty() ? rt::Variant::null() : rt::Variant(s); }
// The value appended to an empty text: Null gives "".
std::string joinedText(const rt::Variant& v) { return v.isNull() ? std::string() : rt::CStr(v); }
// The value appended to an empty text and read as a number: empty text and Null fail.
double numberThroughText(const rt::Variant& v) { return rt::CDbl(rt::Variant(joinedText(v))); }

}  // namespace

// Created on first use, so a caller gets an object even when none was set. The row's
// FinancialOperationID is not copied into it.
std::shared_ptr<clsFinancialOperation> clsPaymentTransaction::FinancialOperation() {
    if (!operation_) operation_ = std::make_shared<clsFinancialOperation>();
    return operation_;
}

rt::Variant clsPaymentTransaction::dateValue() const { return rt::Variant::date(DocTransDate); }

// A negative RateCoef applies the rate inverted: with DocPayRate 20 the factor is 1/20 = 0.05,
// otherwise it is 20. A rate of zero is refused only where it would be the divisor; in the other
// direction it is returned as 0.
double clsPaymentTransaction::conversionFactor() const {
    if (RateCoef < 0) {
        if (DocPayRate == 0) rt::raise(rt::err::DivisionByZero);
        return 1.0 / DocPayRate;
    }
    return DocPayRate;
}

rt::Variant clsPaymentTransaction::Value(const rt::Variant& ColIndex) const {
    switch (columnOf(ColIndex)) {
        case 0:
            // The key is returned as it is, even when empty, whereas the other text columns give
            // Null for an empty string.
            return rt::Variant(Key);
        case 1:
            return rt::Variant(DocTransDocID);
        case 2:
            return rt::Variant(DocumentTypeID);
        case 3:
            return dateValue();
        case 4:
            return rowTextOrNull(DocTransName);
        case 5:
            return rt::Variant(DocTransTotal);
        case 6:
            return rt::Variant(DocTransPaid);
        case 7:
            return rt::Variant(DocTransBalance);
        case 8:
            return rt::Variant(DocTransCurrencyID);
        case 9:
            return rt::Variant(AmountBaseCurrency);
        case 10:
            return rt::Variant(DocPayRate);
        case 11:
            return rt::Variant(DocPayAmount);
        case 12:
            return rt::Variant(DocPayAmountTransCurrency);
        case 13:
            return rowTextOrNull(DocTransTotalFormated);
        case 14:
            return rowTextOrNull(DocTransPaidFormated);
        case 15:
            return rowTextOrNull(DocTransBalanceFormated);
        case 16:
            return rt::Variant(DocRecipientID);
        case 17:
            return rt::Variant(PartialityNumber);
        default:
            // A default variant, not the Null that stands for an empty text column.
            return {};
    }
}

void clsPaymentTransaction::setValue(const rt::Variant& ColIndex, const rt::Variant& value) {
    // These are lambdas so that a conversion runs only for the column that asks for it, and inside
    // the try below. Converting up front would let an error escape, or fail over a type the column
    // does not need.
    const auto engineLong = [&] { return rt::CLng(engine::getValue(value)); };
    const auto engineInt = [&] { return rt::CInt(engine::getValue(value)); };
    const auto engineDouble = [&] { return rt::CDbl(engine::getValue(value)); };
    try {
        switch (columnOf(ColIndex)) {
            case 0:
                // Null clears the key, since joinedText makes it an empty string.
                Key = joinedText(value);
                break;
            case 1:
                DocTransDocID = engineLong();
                break;
            case 2:
                DocumentTypeID = engineInt();
                break;
            case 3:
                setDate(value);
                break;
            case 4:
                DocTransName = joinedText(value);
                break;
            case 5:
                // Null becomes "" and then fails as a number, so a total of 150 stays 150 when the
                // cell comes back Null. The columns read with engineDouble go through getValue
                // instead.
                DocTransTotal = numberThroughText(value);
                break;
            case 6:
                DocTransPaid = numberThroughText(value);
                break;
            case 7:
                DocTransBalance = numberThroughText(value);
                break;
            case 8:
                DocTransCurrencyID = engineLong();
                break;
            case 9:
                AmountBaseCurrency = engineDouble();
                break;
            case 10:
                DocPayRate = engineDouble();
                break;
            case 11:
                DocPayAmount = numberThroughText(value);
                break;
            case 12:
                DocPayAmountTransCurrency = numberThroughText(value);
                break;
            case 13:
                // CStr gets the value directly here, without the step in joinedText that turns
                // Null into an empty text.
                DocTransTotalFormated = rt::CStr(value);
                break;
            case 14:
                DocTransPaidFormated = rt::CStr(value);
                break;
            case 15:
                DocTransBalanceFormated = rt::CStr(value);
                break;
            case 16:
                DocRecipientID = engineInt();
                break;
            case 17:
                PartialityNumber = engineInt();
                break;
            default:
                break;
        }
    } catch (...) {
        // The grid writes every column back; a cell that does not convert keeps the field.
    }
}

void clsPaymentTransaction::SavePayment(std::int32_t& DocumentPaymentID) {
    engine::DataLayer& db = model::dataLayer();
    // An id that already has a row ends the call: this method adds payments and does not update
    // them, so changed amounts of a stored payment are not written.
    const rt::Variant found = db.ExecuteScalar(
        "SELECT DocumentPaymentID FROM docDocumentPayment WHERE DocumentPaymentID=?", {rt::Variant(DocumentPaymentID)});
    if (!found.isNull()) return;
    // The operation is named by the row's own FinancialOperationID, not by the object behind
    // FinancialOperation(), so its id has to be copied into the row beforehand. The date is passed
    // as ISO text.
    db.ExecuteNonQuery(
        "INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, DateOperation, Amount, Rate, "
        "AmountPaidCurrency, PartialityNumber) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {rt::Variant(DocTransDocID), rt::Variant(FinancialOperationID), rt::Variant(rt::isoDateTime(DocTransDate)),
         rt::Variant(DocPayAmount), rt::Variant(DocPayRate), rt::Variant(DocPayAmountTransCurrency),
         rt::Variant(PartialityNumber)});
}

const rt::MemberTable& clsPaymentTransaction::memberTable() const {
    // Value is entered twice, once for assigning and once for reading, each with its own function.
    // DocTransDate goes through accessors instead of being a plain field, because dateValue wraps
    // it as a date variant.
    static const rt::MemberTable table{
        rt::field("Key", &TransactionRow::Key),
        rt::field("DocumentTypeID", &TransactionRow::DocumentTypeID),
        rt::field("DocRecipientID", &TransactionRow::DocRecipientID),
        rt::field("DocTransDocID", &TransactionRow::DocTransDocID),
        rt::property("DocTransDate", &TransactionRow::dateValue, &TransactionRow::setDate),
        rt::field("DocTransName", &TransactionRow::DocTransName),
        rt::field("DocTransTotal", &TransactionRow::DocTransTotal),
        rt::field("DocTransPaid", &TransactionRow::DocTransPaid),
        rt::field("DocTransBalance", &TransactionRow::DocTransBalance),
        rt::field("DocTransCurrencyID", &TransactionRow::DocTransCurrencyID),
        rt::field("AmountBaseCurrency", &TransactionRow::AmountBaseCurrency),
        rt::field("DocPayRate", &TransactionRow::DocPayRate),
        rt::field("DocPayAmount", &TransactionRow::DocPayAmount),
        rt::field("DocPayAmountTransCurrency", &TransactionRow::DocPayAmountTransCurrency),
        rt::field("RateCoef", &TransactionRow::RateCoef),
        rt::field("DebitCreditCoef", &TransactionRow::DebitCreditCoef),
        rt::field("FinancialAffectation", &TransactionRow::FinancialAffectation),
        rt::field("CoefRefund", &TransactionRow::CoefRefund),
        rt::field("PartialityNumber", &TransactionRow::PartialityNumber),
        rt::field("DocTransTotalFormated", &TransactionRow::DocTransTotalFormated),
        rt::field("DocTransPaidFormated", &TransactionRow::DocTransPaidFormated),
        rt::field("DocTransBalanceFormated", &TransactionRow::DocTransBalanceFormated),
        rt::field("FinancialOperationID", &TransactionRow::FinancialOperationID),
        rt::objectProperty("FinancialOperation", &TransactionRow::FinancialOperation,
                           &TransactionRow::setFinancialOperation),
        rt::propertyLet("Value", &TransactionRow::setValue),
        rt::propertyGet("Value", &TransactionRow::Value),
        rt::method("SavePayment", &TransactionRow::SavePayment),
    };
    return table;
}

}  // namespace finance
