// Cheque numbers on an account: the uniqueness test against stored cheques and the rows of the
// payments tab, the exception list, and the highest stored number for the next proposal.
#include <gtest/gtest.h>

#include <string>

#include "FinanceFixture.h"
#include "finance/clsPaymentTransactions.h"
#include "runtime/Error.h"

using finance::clsPaymentTransactions;

namespace {

class ChequeNumbers : public FinanceDb {
protected:
    // A stored operation on the account with its cheque; returns the cheque's id.
    std::int32_t storedCheque(std::int32_t account, const std::string& number, bool deleted = false) {
        exec("INSERT INTO docFinancialOperation (FinancialEntityID, PaymentMethodID, DeletedOn) VALUES (?, 2, ?)",
             {rt::Variant(account), deleted ? rt::Variant("2024-01-01 00:00:00") : rt::Variant::null()});
        const auto op = static_cast<std::int32_t>(db->lastInsertId());
        exec("INSERT INTO docCheck (FinancialOperationID, FinancialEntityID, CheckNumber) VALUES (?, ?, ?)",
             {rt::Variant(op), rt::Variant(account), rt::Variant(number)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // A cheque row of the tab's list (not stored: CheckID 0 unless given).
    std::shared_ptr<finance::clsFinancialOperation> row(std::int32_t account, const std::string& number,
                                                        std::int32_t checkID = 0, std::int32_t method = 2) {
        std::string key = "IDNew";
        auto op = list.Add(key)->FinancialOperation();
        op->FinancialEntityID = account;
        op->PaymentMethodID = method;
        op->Check()->CheckID = checkID;
        op->Check()->CheckNumber = number;
        return op;
    }
    clsPaymentTransactions list;
};

TEST_F(ChequeNumbers, StoredNumbersCompareAsNumbersOnTheirOwnAccount) {
    const std::int32_t own = storedCheque(1, "0125");
    storedCheque(2, "300");
    struct Case {
        const char* name;
        std::int32_t account;
        const char* exceptions;
        double number;
        std::int32_t excluded;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"0125 against 125", 1, "", 125, 0, -1},
        {"another number", 1, "", 126, 0, 0},
        {"another account", 1, "", 300, 0, 0},
        {"the cheque being edited", 1, "", 125, own, 0},
        {"in the exception list", 1, "99, 125,", 125, 0, 0},
        {"not in the exception list", 1, "99", 125, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.ValidateCheckNumber(c.account, c.exceptions, c.number, c.excluded, c.excluded), c.expected)
            << c.name;
}

TEST_F(ChequeNumbers, RowsOfTheListCountUnlessTheyAreTheChequeUnderTest) {
    storedCheque(1, "500");
    const std::int32_t stored = storedCheque(1, "600");
    auto unsaved = row(1, "0700");
    row(1, "800", 0, 3);  // not a cheque
    row(2, "900");        // another account
    // A row of the list holds a number the database does not show yet.
    EXPECT_EQ(list.ValidateCheckNumber(1, "", 700, 0, 0, nullptr), -1);
    // The same unsaved record under test does not find itself...
    EXPECT_EQ(list.ValidateCheckNumber(1, "", 700, 0, 0, unsaved->Check().get()), 0);
    // ...but a second unsaved cheque with that number does (both have CheckID 0).
    auto second = std::make_shared<finance::clsCheck>();
    EXPECT_EQ(list.ValidateCheckNumber(1, "", 700, 0, 0, second.get()), -1);
    EXPECT_EQ(list.ValidateCheckNumber(1, "", 800, 0, 0, nullptr), 0);
    EXPECT_EQ(list.ValidateCheckNumber(1, "", 900, 0, 0, nullptr), 0);
    // A stored cheque changed in this editing to 1000 is caught by its row, though stored as 600.
    row(1, "1000", stored);
    EXPECT_EQ(list.ValidateCheckNumber(1, "", 1000, 0, 0, nullptr), -1);
    EXPECT_EQ(list.ValidateCheckNumber(1, "", 1000, stored, stored, nullptr), 0);
    // An exception number held by a row is still used.
    EXPECT_EQ(list.ValidateCheckNumber(1, "700", 700, 0, 0, nullptr), -1);
}

TEST_F(ChequeNumbers, ExceptionListsAreNumbersOnly) {
    storedCheque(1, "125");
    try {
        list.ValidateCheckNumber(1, "125) OR (1=1", 125);
        FAIL() << "a non-numeric entry must be refused";
    } catch (const rt::Error& e) {
        EXPECT_NE(e.description().find("no es un número"), std::string::npos);
    }
    EXPECT_EQ(list.ValidateCheckNumber(1, " , ", 125), -1);  // only empty entries: no clause
}

TEST_F(ChequeNumbers, TheHighestStoredNumberIsTheNumericOne) {
    EXPECT_EQ(list.GetMaxCheckNumber(1, ""), 0);
    storedCheque(1, "999");
    storedCheque(1, "1000");
    storedCheque(1, "5000", true);  // a deleted operation's cheque
    storedCheque(2, "7000");
    row(1, "3000");  // not stored: not counted
    EXPECT_EQ(list.GetMaxCheckNumber(1, "1000"), 1000);
    list.FinancialOperationID = 2;  // the list's own operation holds 1000
    EXPECT_EQ(list.GetMaxCheckNumber(1, ""), 999);
}

TEST_F(ChequeNumbers, AllCheckNumbersListsTheChequeRows) {
    EXPECT_EQ(list.AllCheckNumbers(), "");
    row(1, "1201");
    row(1, "55", 0, 1);
    row(2, "1187");
    EXPECT_EQ(list.AllCheckNumbers(), "1201,1187");
}

}  // namespace
