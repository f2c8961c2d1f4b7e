// The bank accounts' opening balances of the staged workbook: for each row with a balance above
// 0, the company's account found by name, else by number, else created (with the bank's code
// from the bank catalogue); then its balance up to the row's date is set to the workbook's: an
// operation cancels the balance the account already had there, another posts the workbook's
// (both "Saldo Inicial"). Later operations are not touched. Every failure raises: the phase runs
// inside the import's transaction.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace finance {

void ApplyBankOpeningBalances(engine::Engine& eng);

// The account's balance up to the end of the day `date` ("YYYY-MM-DD"): the signed amounts of
// its live, not cancelled operations (the source account of a transfer counting as the
// operation's account), leaving out operations of documents that no longer exist.
double GetSaldoBancoAFecha(engine::Engine& eng, std::int32_t FinancialEntityID, const std::string& date);

// One operation of the account, dated `date`, with the signed amount (DebitCreditCoef 1 above 0,
// else -1) and the description.
void CreateBankOpeningOperation(engine::Engine& eng, std::int32_t FinancialEntityID, const std::string& date,
                                double Amount, const std::string& Description);

}  // namespace finance
