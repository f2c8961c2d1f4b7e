/*
 * Sets the documents, operations and payments of both kinds of party to the staged opening
 * balances, working in memory first and writing in a fixed order. The open documents are loaded
 * once; firstPass then goes through the customers' rows and the suppliers' rows, sweep takes what
 * no row claimed, and save writes the result. The passes share three lists and refer to their
 * entries by position. The opening documents are the exception: firstPass creates them at once,
 * and as the list was loaded before, sweep does not see them.
 */
#include "finance/ApplyPartyOpeningBalances.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "finance/CreateSaldoInicialDocument.h"
#include "finance/clsFinancialOperation.h"
#include "finance/clsPaymentTransaction.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"

namespace finance {

namespace {

// Every running amount goes through this after each addition or subtraction, so binary fractions
// do not pile up and the 0.005 tests compare whole cents.
double partyCents(double x) { return engine::roundValue(x, 2); }

// "YYYYMMDD" of a stored or staged date; "" for none.
std::string partyDay(const rt::Variant& v) {
    const std::string text = engine::textOf(v);
    double serial = 0;
    if (text.empty() || !rt::parseDate(text, serial)) return {};
    std::string day = rt::isoDate(serial);
    // The later hyphen goes first: erasing position 4 before position 7 would shift the second one
    // to position 6. "2024-03-15" becomes "2024-0315", then "20240315", a form whose text order is
    // date order.
    day.erase(7, 1);
    day.erase(4, 1);
    return day;
}

// One loaded document with its figures as they stand after the passes so far. Paid and Balance
// change in memory only and reach the table in save. The claimed flag tells sweep to leave the
// document alone, whether or not firstPass paid anything on it.
struct PartyDocument {
    std::int32_t DocumentID = 0;
    std::int32_t BusinessEntityID = 0;
    std::int16_t DocRecipientID = 0;
    std::string RFC;
    rt::Variant DateDocument;
    std::string day;
    double Total = 0, Paid = 0, Balance = 0;
    std::string UUID;
    bool claimed = false;
};

// A financial operation being gathered: pay adds to its amount, and save stores it when that
// amount is at least half a cent in either direction. Until then stored is 0, which is also how
// its payments learn that it was skipped.
struct PartyOperation {
    int kind = 0;
    double amount = 0;
    std::int32_t BusinessEntityID = 0;
    rt::Variant DateOperation;
    std::int32_t stored = 0;  // the FinancialOperationID once saved
};

// A payment waiting for its operation's id. It keeps the operation's position in the list, not a
// pointer, as the list grows while payments are gathered.
struct PartyPayment {
    std::size_t operation = 0;
    std::int32_t DocumentID = 0;
    double amount = 0;
    double date = 0;
};

class PartyOpeningBalances {
public:
    PartyOpeningBalances(engine::Engine& eng, const OpeningBalanceModules& modules)
        : eng_(eng), db_(eng.db()), modules_(modules) {}

    // The order matters: sweep relies on the claimed flags that both calls of firstPass leave, and
    // save on the final figures. The kinds 1 and 2 are matched with the documents' DocRecipientID
    // through partyKey.
    void run() {
        loadOpenDocuments();
        firstPass(1,
                  "SELECT RFC, RazonSocial, SinXML, ConXML, FechaSaldo FROM ImportSaldosInicialesCliente ORDER BY ID");
        firstPass(
            2, "SELECT RFC, RazonSocial, SinXML, ConXML, FechaSaldo FROM ImportSaldosInicialesProveedor ORDER BY ID");
        sweep();
        save();
    }

private:
    // The separator keeps the kind and the RFC apart, so that kind 1 with "2X" and kind 12 with
    // "X" give different keys.
    static std::string partyKey(int kind, const std::string& RFC) { return std::to_string(kind) + '\x1f' + RFC; }

    // Loads the company's documents that are neither deleted nor cancelled and whose module has a
    // financial affectation. The ORDER BY carries meaning: newest first within a party is the
    // order in which firstPass uses up the balance, and rows of one kind and RFC standing together
    // is what lets sweep group them by comparing neighbours.
    void loadOpenDocuments() {
        engine::RecordsetRef rs = db_.GetRecordset(
            "SELECT docDocument.DocRecipientID, orgBusinessEntityMainInfo.OfficialNumber, docDocument.DateDocument, "
            "docDocument.DocumentID, docDocument.BusinessEntityID, docDocument.Total, docDocument.TotalPaid, "
            "docDocument.Balance, docDocumentCFD.CFDIFolioFiscal AS UUID"
            " FROM ((docDocument INNER JOIN orgBusinessEntityMainInfo ON docDocument.BusinessEntityID = "
            "orgBusinessEntityMainInfo.BusinessEntityID) LEFT JOIN docDocumentCFD ON docDocument.DocumentID = "
            "docDocumentCFD.DocumentID) INNER JOIN vwQTVDocumentMainParameters ON docDocument.ModuleID = "
            "vwQTVDocumentMainParameters.ModuleID"
            " WHERE vwQTVDocumentMainParameters.FinancialAffectation <> 0 AND docDocument.DeletedOn Is Null AND "
            "docDocument.CancelledOn Is Null AND docDocument.OwnedBusinessEntityID = ?"
            " ORDER BY docDocument.DocRecipientID, orgBusinessEntityMainInfo.OfficialNumber, "
            "docDocument.DateDocument DESC, docDocument.DocumentID DESC",
            {rt::Variant(eng_.OwnedBusinessEntityID())});
        engine::requireOpen(db_, rs);
        std::unordered_map<std::int32_t, std::size_t> seen;
        for (; !rs->eof(); rs->MoveNext()) {
            const std::int32_t id = engine::toId(rs->value(3));
            const std::string uuid = engine::textOf(rs->value(8));
            // A document with several CFDi rows comes once; a stamped row wins over one without.
            if (const auto it = seen.find(id); it != seen.end()) {
                if (documents_[it->second].UUID.empty()) documents_[it->second].UUID = uuid;
                continue;
            }
            PartyDocument d;
            d.DocRecipientID = static_cast<std::int16_t>(engine::toId(rs->value(0)));
            d.RFC = engine::textOf(rs->value(1));
            d.DateDocument = rs->value(2);
            d.day = partyDay(d.DateDocument);
            d.DocumentID = id;
            d.BusinessEntityID = engine::toId(rs->value(4));
            d.Total = engine::toNumber(rs->value(5));
            d.Paid = engine::toNumber(rs->value(6));
            d.Balance = engine::toNumber(rs->value(7));
            d.UUID = uuid;
            // The size before the push is the position the document is about to take. Both indexes
            // are filled first because the move on the last line empties d.
            seen.emplace(id, documents_.size());
            byParty_[partyKey(d.DocRecipientID, d.RFC)].push_back(documents_.size());
            documents_.push_back(std::move(d));
        }
        db_.Dispose(rs);
    }

    // Returns a position because a later push_back may move the list's elements. A reference to an
    // operation is therefore only good until the next call.
    std::size_t newOperation(int kind) {
        operations_.push_back(PartyOperation{});
        operations_.back().kind = kind;
        return operations_.size() - 1;
    }

    // Records the payment and adds it to its operation, but leaves the document's Paid and Balance
    // to the caller. The operation takes its party from the document, so one that never receives a
    // payment has no BusinessEntityID; its amount stays 0 and save skips it.
    void pay(std::size_t operation, PartyDocument& d, double amount, double date) {
        payments_.push_back({operation, d.DocumentID, amount, date});
        PartyOperation& op = operations_[operation];
        op.amount = partyCents(op.amount + amount);
        op.BusinessEntityID = d.BusinessEntityID;
    }

    void firstPass(int kind, const char* sql) {
        engine::RecordsetRef rs = db_.GetRecordset(sql);
        engine::requireOpen(db_, rs);
        for (; !rs->eof(); rs->MoveNext()) {
            const std::string RFC = engine::textOf(rs->value(0));
            const std::string name = engine::textOf(rs->value(1));
            const double SinXML = engine::toNumber(rs->value(2));
            double remaining = partyCents(engine::toNumber(rs->value(3)));
            const rt::Variant FechaSaldo = rs->value(4);
            const std::string date = engine::textOf(FechaSaldo);
            const std::string rowDay = partyDay(FechaSaldo);
            double payDate = 0;
            // Stays 0 for a row without a usable date, which no payment ever sees: the paying
            // branch below needs rowDay.
            if (!rowDay.empty()) rt::parseDate(date, payDate);
            const std::size_t operation = newOperation(kind);
            operations_[operation].DateOperation = FechaSaldo;

            if (const auto it = byParty_.find(partyKey(kind, RFC)); it != byParty_.end()) {
                for (const std::size_t index : it->second) {
                    PartyDocument& d = documents_[index];
                    // Documents without a CFDi folio are passed over unclaimed, so sweep pays them
                    // off later. SinXML comes back as a new opening document instead.
                    if (d.UUID.empty()) continue;
                    // A document dated after the balance date skips this block but is still
                    // claimed below, so it keeps its balance and sweep does not touch it. With no
                    // balance date that holds for every stamped document, and the whole of ConXML
                    // becomes an opening document.
                    if (!rowDay.empty() && d.day <= rowDay) {
                        // With 100 staged and balances of 60, 70 and 30, newest first: 60 is
                        // covered and leaves 40; 70 is paid by 30, so 40 stays open, and nothing
                        // remains; 30 is then paid in full. Half a cent of tolerance counts equal
                        // amounts as covered.
                        if (d.Balance - remaining < 0.005) {
                            remaining = partyCents(remaining - d.Balance);  // covered: keeps its balance
                        } else {
                            const double amount = partyCents(d.Balance - remaining);
                            pay(operation, d, amount, payDate);
                            d.Paid = partyCents(d.Paid + amount);
                            d.Balance = partyCents(d.Total - d.Paid);
                            remaining = 0;
                        }
                    }
                    d.claimed = true;
                }
            }
            if (remaining >= 0.005) CreateSaldoInicialDocument(eng_, modules_, kind, remaining, RFC, name, date);
            if (SinXML >= 0.005) CreateSaldoInicialDocument(eng_, modules_, kind, SinXML, RFC, name, date);
        }
        db_.Dispose(rs);
    }

    // Pays off the unclaimed documents in list order, opening a new operation whenever the kind or
    // the RFC changes. Claimed documents in between do not split a group.
    void sweep() {
        const double now = rt::Now();
        std::size_t operation = 0;
        int previousKind = 0;
        // Points into documents_, which must not grow or be reordered during this loop.
        const std::string* previousRFC = nullptr;
        for (PartyDocument& d : documents_) {
            if (d.claimed || (d.DocRecipientID != engine::docRecipient::kCustomer &&
                              d.DocRecipientID != engine::docRecipient::kSupplier))
                continue;
            if (!previousRFC || d.DocRecipientID != previousKind || d.RFC != *previousRFC) {
                operation = newOperation(d.DocRecipientID);
                previousKind = d.DocRecipientID;
                previousRFC = &d.RFC;
            }
            // The balance has to be read here, before it is cleared below. The payment carries the
            // current moment, while the operation takes the document's date; as documents run
            // newest first, the operation ends up with the date of the oldest one paid.
            pay(operation, d, d.Balance, now);
            operations_[operation].DateOperation = d.DateDocument;
            d.Balance = 0;
            d.Paid = d.Total;
            d.claimed = true;
        }
    }

    // Writes documents, then operations, then payments. Payments come last because each needs the
    // FinancialOperationID its operation receives on saving. All loaded documents are updated,
    // also those no pass changed.
    void save() {
        for (const PartyDocument& d : documents_)
            db_.ExecuteNonQuery(
                "UPDATE docDocument SET TotalPaid = ?, Balance = ?, StatusPaidID = ? WHERE DocumentID = ?",
                {rt::Variant(engine::storedPaid(d.Paid)), rt::Variant(engine::storedBalance(d.Total, d.Paid)),
                 rt::Variant(static_cast<std::int32_t>(eng_.GetStatusPaidID(d.Total, d.Paid))),
                 rt::Variant(d.DocumentID)});
        for (PartyOperation& o : operations_) {
            // The absolute value lets an operation with a negative total through; only one that
            // comes to zero cents is dropped.
            if (std::abs(o.amount) < 0.005) continue;
            const OpeningBalanceModules::Module& module = modules_.operationsOf(o.kind);
            clsFinancialOperation op;
            op.OwnedBusinessEntityID = eng_.OwnedBusinessEntityID();
            op.ModuleID = module.ModuleID;
            op.DocumentTypeID = module.DocumentTypeID;
            op.DocRecipientID = module.DocRecipientID;
            op.DebitCreditCoef = static_cast<std::int16_t>(o.kind == 1 ? -1 : 1);
            op.BusinessEntityID = o.BusinessEntityID;
            op.DateOperation = o.DateOperation;
            op.CurrencyID = 3;
            op.Description = "Saldos iniciales";
            op.Amount = o.amount;
            op.FinancialEntityAmount = o.amount;
            // With a rate of 1, Amount, FinancialEntityAmount and AmountRate are the same figure.
            op.Rate = 1;
            op.AmountRate = o.amount;
            op.Save();
            o.stored = op.FinancialOperationID;
        }
        for (const PartyPayment& p : payments_) {
            const std::int32_t stored = operations_[p.operation].stored;
            if (stored <= 0) continue;  // its operation was not stored: the payment would point to nothing
            clsPaymentTransaction t;
            t.DocTransDocID = p.DocumentID;
            t.DocTransDate = p.date;
            t.DocPayAmount = p.amount;
            t.DocPayRate = 1;
            t.DocPayAmountTransCurrency = p.amount;
            t.FinancialOperationID = stored;
            std::int32_t none = 0;
            t.SavePayment(none);
        }
    }

    engine::Engine& eng_;
    engine::DataLayer& db_;
    const OpeningBalanceModules& modules_;
    std::vector<PartyDocument> documents_;
    // Keyed by partyKey. The positions stay valid because documents_ is only appended to while
    // loading.
    std::unordered_map<std::string, std::vector<std::size_t>> byParty_;  // list positions, in list order
    std::vector<PartyOperation> operations_;
    std::vector<PartyPayment> payments_;
};

}  // namespace

void ApplyPartyOpeningBalances(engine::Engine& eng, const OpeningBalanceModules& modules) {
    PartyOpeningBalances(eng, modules).run();
}

}  // namespace finance
