// The account statement loaders of clsDocuments: for the chosen customers or suppliers and a
// period, the statement rows ("INIT" opening row per party, "DETALLE" per document, "PAGO" per
// operation or application) added to the list, by date, by document, or in the older joined form.
//
// Rows: a signed amount above 0 goes to Cargo, else its absolute value to Abono; documents are
// converted with their rate, operations with theirs. Records dated before the start fold into the
// party's opening row "Saldo Inicial" dated the day before the start; records after the end make
// no row. Every by-date and by-document load first repairs the rates of currency 3.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Variant.h"

namespace engine {
class Recordset;
}

namespace model {

class clsDocument;
class clsDocuments;
class StatementProgress;
class StatementRows;

// The parties of a statement: all ("*") or these ids.
struct StatementParties {
    bool all = false;
    std::vector<std::int32_t> ids;
};

// Reads "*" or ids joined by ",": entries trimmed, empty ones skipped; an entry that is not a
// whole number fails (5) naming it.
StatementParties parseStatementParties(std::string_view text);

// "DETALLE" or "PAGO" (inPeriod) for a record of the period, "INIT" before the start and "FIN"
// after the end (which wins), comparing the record's "YYYYMMDD" text with the bounds as text;
// an empty bound is no bound.
std::string classifyStatementRecord(const std::string& dateText, const std::string& inPeriod, const std::string& from,
                                    const std::string& to);

class AccountStatementLoader {
public:
    // kind "Cliente" (exactly) for customers, any other text for suppliers. A bad party list fails
    // here, before anything is read or changed.
    AccountStatementLoader(clsDocuments& list, const std::string& kind, const std::string& parties, std::string from,
                           std::string to);

    // False when the user cancelled in the progress window.
    bool byDate(bool onlyWithBalance);
    bool byDocument(bool onlyWithBalance);
    void older();

private:
    bool documentsPass(StatementRows& rows, StatementProgress& progress, bool onlyWithBalance, bool byDocument);
    void repairRates();
    std::string partyCondition() const;
    // " AND column=1" for customers, "=2" for suppliers.
    std::string recipientCondition(const char* column) const;
    // The operations of the chosen parties, for either statement.
    std::string operationsSql(bool onlyWithBalance, const char* orderBy) const;
    // The opening row's date, the day before the start.
    rt::Variant openingDate() const;
    // Fills an operation's row: a payment row of its own, or its amount added to the opening row.
    void operationRow(clsDocument& row, const engine::Recordset& rs, bool payment, std::int32_t entity,
                      std::int32_t operationID, double rate, std::int32_t coefficient, std::int32_t sign,
                      double signedAmount) const;

    clsDocuments& list_;
    bool customers_;
    StatementParties parties_;
    std::string from_;
    std::string to_;
};

}  // namespace model
