// How a responsible person paid an expense, and the company cards a payment may be charged to:
// what the payment and receipt dialogs offer and what the verification list shows. Cash (1) is
// charged to the person's creditor account, the two card methods (4, 7) to a chosen card.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace accounting {

struct ExpensePaymentMethod {
    std::int32_t code = 0;
    const char* text = "";
};

// 1 "Efectivo", 4 "Tarjeta de crédito", 7 "Tarjeta digital", in the order the dialogs list them.
const std::vector<ExpensePaymentMethod>& expensePaymentMethods();
// The text of a method code; "" for a code that is none of the three.
std::string expensePaymentMethodText(std::int32_t code);
// The card and the reference boxes are shown for the two card methods only.
constexpr bool showsCardBoxes(std::int32_t code) { return code > 2; }
// Every method but cash is charged to a card, which must then be chosen.
constexpr bool needsCard(std::int32_t code) { return code > 1; }

struct ExpenseCard {
    std::int32_t FinancialEntityID = 0;
    std::string FinancialEntityName;
};

// The live cards (financial entities of type 2), by name.
std::vector<ExpenseCard> expenseCards();

}  // namespace accounting
