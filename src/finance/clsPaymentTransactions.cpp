#include "finance/clsPaymentTransactions.h"

#include <cmath>

#include "host/IdList.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace finance {

namespace {

constexpr std::int32_t kChequeMethod = 2;

// A cheque number as a number: its text read in the C locale, nothing when it holds none.
bool chequeNumberOf(const std::string& text, double& out) {
    std::string_view s = text;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return !s.empty() && rt::parseNumber(s, out) && std::isfinite(out);
}

}  // namespace

std::int32_t clsPaymentTransactions::ValidateCheckNumber(std::int32_t FinancialEntityID,
                                                         std::string_view ExceptionCheckNumbers, double CheckNumber,
                                                         std::int32_t CurrentCheckID, std::int32_t excludedCheckID,
                                                         const clsCheck* current) const {
    // val() of a Null number reads 0, as the number joined to an empty text would.
    std::string sql = "SELECT CheckID FROM docCheck WHERE FinancialEntityID = ? AND val(CheckNumber) = ?";
    engine::Params params{rt::Variant(FinancialEntityID), rt::Variant(CheckNumber)};
    const std::vector<std::int32_t> exceptions = document::ParseIdList(ExceptionCheckNumbers);
    if (!exceptions.empty()) sql += " AND val(CheckNumber) NOT IN (" + document::JoinIds(exceptions) + ")";
    if (excludedCheckID != 0) {
        sql += " AND CheckID <> ?";
        params.push_back(rt::Variant(excludedCheckID));
    }
    const rt::Variant found = model::dataLayer().ExecuteScalar(sql, params);
    if (rt::CDbl(engine::getValue(found)) > 0) return -1;

    for (const auto& row : *this) {
        const auto op = row->FinancialOperation();
        if (op->FinancialEntityID != FinancialEntityID || op->PaymentMethodID != kChequeMethod) continue;
        const auto check = op->Check();
        // The cheque under test: the same record, or the stored cheque being edited. Unsaved
        // cheques all have CheckID 0, so only identity tells them apart.
        if (check.get() == current) continue;
        if (CurrentCheckID > 0 && check->CheckID == CurrentCheckID) continue;
        double number = 0;
        if (chequeNumberOf(check->CheckNumber, number) && std::fabs(number - CheckNumber) < 1e-6) return -1;
    }
    return 0;
}

double clsPaymentTransactions::GetMaxCheckNumber(std::int32_t FinancialEntityID, std::string_view) const {
    const rt::Variant max = model::dataLayer().ExecuteScalar(
        "SELECT Max(val(docCheck.CheckNumber)) AS MaxOfCheckNumber FROM docCheck INNER JOIN "
        "docFinancialOperation ON docCheck.FinancialOperationID = docFinancialOperation.FinancialOperationID "
        "WHERE docFinancialOperation.FinancialEntityID = ? AND docFinancialOperation.DeletedOn Is Null AND "
        "docFinancialOperation.FinancialOperationID <> ?",
        {rt::Variant(FinancialEntityID), rt::Variant(FinancialOperationID)});
    return rt::CDbl(engine::getValue(max));
}

std::string clsPaymentTransactions::AllCheckNumbers() {
    std::string out;
    for (const auto& row : *this) {
        const auto op = row->FinancialOperation();
        if (op->PaymentMethodID != kChequeMethod) continue;
        if (!out.empty()) out += ',';
        out += op->Check()->CheckNumber;
    }
    return out;
}

}  // namespace finance
