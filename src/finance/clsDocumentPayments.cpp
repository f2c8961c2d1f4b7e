/*
 * Reads a document's payment rows into the list and writes them back in two ways. Save hands each
 * record to its own Save, while SaveFinancialTransactions inserts a financial operation and then
 * the payment row that points at it. Both run inside one transaction and share the same recovery:
 * heldIds copies the ids out first, and on failure putBack restores them, so that the records in
 * memory agree with the rolled-back tables. The list must keep its order and length between those
 * two steps.
 */
#include "finance/clsDocumentPayments.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"

namespace finance {

RT_REGISTER_CLASS("Document.clsDocumentPayments", clsDocumentPayments);

namespace {

// The ids a record holds, to put back when the unit that wrote its rows is rolled back.
using HeldIds = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Ids are kept by position, not by key, because several new records may hold the same id of 0.
HeldIds heldIds(const clsDocumentPayments& list) {
    HeldIds ids;
    for (const auto& p : list) ids.emplace_back(p->DocumentPaymentID, p->FinancialOperationID);
    return ids;
}

// Expects the list that heldIds read, with the same records in the same order; a list that had
// grown would index past the end of ids.
void putBack(const clsDocumentPayments& list, const HeldIds& ids) {
    std::size_t i = 0;
    for (const auto& p : list) {
        p->DocumentPaymentID = ids[i].first;
        p->FinancialOperationID = ids[i].second;
        ++i;
    }
}

}  // namespace

void clsDocumentPayments::Load(std::int32_t DocumentID) {
    if (DocumentID <= 0) return;
    model::loadList<clsDocumentPayment>(
        *this, "SELECT * FROM [docDocumentPayment] WHERE [DocumentID] = ? ORDER BY DateOperation",
        {rt::Variant(DocumentID)}, "DocumentPaymentID");
}

void clsDocumentPayments::Save() {
    // Taken before the transaction opens, since one record's Save may change its ids before a
    // later record fails.
    const HeldIds kept = heldIds(*this);
    try {
        engine::Transaction tx(model::dataLayer());
        for (const auto& p : items_) p->Save();
        tx.commit();
    } catch (...) {
        putBack(*this, kept);
        throw;
    }
}

void clsDocumentPayments::SaveFinancialTransactions() {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    const HeldIds kept = heldIds(*this);
    try {
        engine::Transaction tx(db);
        const rt::Variant owned(eng.OwnedBusinessEntityID());
        const int decimals = eng.NumDecimalesMoneda();
        // The party of each paid document, looked up once per document.
        std::unordered_map<std::int32_t, std::int32_t> parties;
        for (const auto& p : items_) {
            if (p->FinancialOperationID > 0) continue;
            // Ten payments of one document cost one query. The map lives for this call only, so a
            // later call sees a changed party.
            auto party = parties.find(p->DocumentID);
            if (party == parties.end()) {
                const rt::Variant found =
                    db.DLookup("BusinessEntityID", "docDocument", "DocumentID=?", {rt::Variant(p->DocumentID)});
                party = parties.emplace(p->DocumentID, rt::CLng(engine::getValue(found))).first;
            }
            // Both tables take their keys from their own sequences, which key reservations move too.
            db.ExecuteNonQuery(
                "INSERT INTO docFinancialOperation (OwnedBusinessEntityID, BusinessEntityID, DateOperation, "
                "FinancialEntityID, Amount, CurrencyID, PaymentMethodID, DebitCreditCoef, Rate, "
                "FinancialEntityAmount, ModuleID, TotalLetter) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {owned, rt::Variant(party->second), p->DateOperation, rt::Variant(p->FinancialEntityID),
                 rt::Variant(p->Amount), rt::Variant(p->CurrencyID), rt::Variant(p->PaymentMethodID),
                 rt::Variant(p->DebitCreditCoef), rt::Variant(p->Rate), rt::Variant(p->Amount),
                 rt::Variant(FinancialOperationModuleID), rt::Variant(eng.GetTotalLetter(p->Amount, p->CurrencyID))});
            // Read straight after the insert: the next insert brings a key of its own, and the
            // payment row needs the operation's.
            const auto operationID = static_cast<std::int32_t>(db.lastInsertId());
            // AmountPaidCurrency is rate times amount, so 100 at a rate of 18.5 gives 1850, passed
            // through getValue with the engine's number of currency decimals.
            db.ExecuteNonQuery(
                "INSERT INTO docDocumentPayment (DocumentID, DateOperation, Amount, Rate, FinancialOperationID, "
                "AmountPaidCurrency) VALUES (?, ?, ?, ?, ?, ?)",
                {rt::Variant(p->DocumentID), p->DateOperation, rt::Variant(p->Amount), rt::Variant(p->Rate),
                 rt::Variant(operationID), rt::Variant(engine::getValue(rt::Variant(p->Rate * p->Amount), decimals))});
            const auto paymentID = static_cast<std::int32_t>(db.lastInsertId());
            // Set inside the loop, before the commit, so a failure on a later record leaves ids
            // here that putBack must undo.
            p->FinancialOperationID = operationID;
            p->DocumentPaymentID = paymentID;
        }
        tx.commit();
    } catch (...) {
        putBack(*this, kept);
        throw;
    }
}

const rt::MemberTable& clsDocumentPayments::memberTable() const {
    using C = clsDocumentPayments;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        for (const rt::Member& m : rt::field("FinancialOperationModuleID", &C::FinancialOperationModuleID).members)
            t.add(m);
        for (rt::Member m : {rt::method("Load", &C::Load), rt::method("Save", &C::Save),
                             rt::method("SaveFinancialTransactions", &C::SaveFinancialTransactions)})
            t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace finance
