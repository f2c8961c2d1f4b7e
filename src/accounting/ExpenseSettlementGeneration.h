// The expense settlement built from the user's verification list: an expense document (type 39)
// per row made by the register's builder with the amount paid, one line per expense document on
// the settlement (type 65) of the company, reference and person, and for cash payments on the
// refund (type 67), each header found or created; the header totals and paid status afterwards.
//
// Without a module of type 39, 65 or 67, or with a settlement kind other than 9 (creditor) or 10
// (debtor), nothing is written. The headers are written in one transaction; then each row's XML
// is read and its expense document built (the builder keeps its own transaction, questions and
// messages); last, in one transaction, every row's lines, the removal of its pending entry and the
// totals, so that each header's version moves once. A run stopped before that last step leaves
// its entries listed: a later run takes the expense documents already built (the register row
// names them) instead of building them again. A row whose XML cannot be read, whose entry
// vanished or whose builder failed is skipped, its entry kept, and reported.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace model {
class clsDocument;
}

namespace accounting {

struct SettlementRow {
    std::int32_t DocSATID = 0;
    std::string pagadoCon;  // "Pagado con"
    double rate = 1;        // "T.C."
};

struct SettlementAnswer {
    std::int32_t AcreedorFinancialEntityID = 0;
    std::int32_t DeudorFinancialEntityID = 0;
    std::string Referencia;
    std::int32_t CostCenterID = 0;
};

struct SettlementResult {
    bool stopped = false;  // refused before writing (the reason was shown)
    std::int32_t settlementID = 0, refundID = 0;
    std::int32_t settlementModuleID = 0, refundModuleID = 0;
    std::vector<std::shared_ptr<model::clsDocument>> documents;  // the expense documents, in list order
    std::vector<std::string> skipped;                            // one text per row passed over
};

class ExpenseSettlementGeneration {
public:
    static constexpr const char* kTitle = "Gastos por comprobar";
    static constexpr int kOpenLimit = 5;

    // True when a row was paid in cash.
    static bool cashPaid(const std::vector<SettlementRow>& rows);
    // Builds everything for the user's rows.
    static SettlementResult generate(const std::vector<SettlementRow>& rows, const SettlementAnswer& answer);
    // Opens the expense documents (at most five, else the limit message) and offers the
    // settlement and, for a cash run, the refund.
    static void openDocuments(const SettlementResult& result, bool cash);
};

}  // namespace accounting
