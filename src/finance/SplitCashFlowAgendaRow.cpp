/*
 * Loads the first listed instalment with its projected rate, then applies a new date, a lowered
 * amount and a new rate to the listed ones. The constructor takes the figures that apply later
 * compares the typed text with, so a split is measured against the amount as loaded, not as it
 * stands in the table at that moment. Writing runs inside one transaction, and the object's own
 * amount moves only after the commit.
 */
#include "finance/SplitCashFlowAgendaRow.h"

#include <cmath>

#include "host/IdList.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"

namespace finance {

namespace {
std::string splitStandard(double x) { return rt::Format(rt::Variant(x), "Standard"); }
}  // namespace

SplitCashFlowAgendaRow::SplitCashFlowAgendaRow(const std::string& allIDs) : ids_(document::ParseIdList(allIDs)) {
    if (ids_.empty()) return;
    engine::DataLayer& db = model::dataLayer();
    const rt::Variant first(ids_.front());
    std::int32_t rowDocument = 0;
    {
        // The block ends the guard's life before the two projection lookups run.
        model::RecordsetGuard row{db, db.GetRecordset("SELECT DatePayment, Amount, DocumentID FROM "
                                                      "docDocumentPaymentAgenda WHERE DocumentPaymentAgendaID = ?",
                                                      {first})};
        if (!row->eof()) {
            rowFound_ = true;
            datePayment_ = row->value(0);
            rowAmount_ = engine::toNumber(row->value(1));
            rowDocument = engine::toId(row->value(2));
        }
    }
    projectionRate_ =
        engine::getValue(db.DLookup("Rate", "docCashFlowTemp", "DocumentPaymentAgendaID = ?", {first}), 4);
    document_ = engine::toId(db.DLookup("DocumentID", "docCashFlowTemp", "DocumentPaymentAgendaID = ?", {first}));
    if (document_ == 0) document_ = rowDocument;  // not projected yet: the instalment's own document
}

// Only commas and spaces are dropped, so "1,000.00" reads 1000 and a comma is not a decimal mark:
// "12,5" reads 125.
double SplitCashFlowAgendaRow::typedNumber(const std::string& text) {
    std::string plain;
    for (const char c : text)
        if (c != ',' && c != ' ') plain += c;
    return engine::toNumber(rt::Variant(plain));
}

SplitCashFlowAgendaRow::Result SplitCashFlowAgendaRow::apply(double date, const std::string& amountText,
                                                             const std::string& rateText) {
    Result result;
    double rest = 0;
    double amount = rowAmount_;
    // With several instalments the typed amount is ignored and rest stays 0. For one, half a cent
    // is the tolerance: loaded 1000.00, typed 1000.004 counts as unchanged, 1000.01 is refused and
    // 999.99 splits off 0.01.
    if (single()) {
        const double typed = typedNumber(amountText);
        if (typed > rowAmount_ + 0.005) {
            result.outcome = Outcome::Refused;
            result.message = "El monto no puede ser cambiado a un monto superior.";
            return result;
        }
        if (typed < rowAmount_ - 0.005) {
            rest = rowAmount_ - typed;
            amount = typed;
        }
    }
    engine::DataLayer& db = model::dataLayer();
    const std::string in = document::JoinIds(ids_);
    engine::Transaction unit(db);
    // Only a complete absence of rows stops here; if some of the instalments remain, the loop
    // below handles just those.
    if (engine::toNumber(db.ExecuteScalar("SELECT COUNT(*) FROM docDocumentPaymentAgenda WHERE "
                                          "DocumentPaymentAgendaID IN (" +
                                          in + ")")) == 0) {
        result.outcome = Outcome::NothingDone;
        result.message = "Las parcialidades elegidas ya no existen: no se hizo ningún cambio.";
        return result;
    }
    // The floor drops the time of day, so 45000.75 is stored as midnight of day 45000.
    const rt::Variant day(rt::isoDateTime(std::floor(date)));
    const double whole = amount + rest;  // the amount at load
    double newShare = 0;
    model::RecordsetGuard rows{db, db.GetRecordset("SELECT DocumentPaymentAgendaID, TotalPerc FROM "
                                                   "docDocumentPaymentAgenda WHERE DocumentPaymentAgendaID IN (" +
                                                   in + ")")};
    for (; !rows->eof(); rows->MoveNext()) {
        const rt::Variant id = rows->value(0);
        if (!single()) {
            db.ExecuteNonQuery("UPDATE docDocumentPaymentAgenda SET DatePayment = ? WHERE DocumentPaymentAgendaID = ?",
                               {day, id});
            continue;
        }
        double share = engine::toNumber(rows->value(1));
        if (rest > 0 && whole != 0) {
            // newShare must be taken before share is overwritten, as both derive from the stored
            // share. Share 50 with 1000 lowered to 600 gives 50 * 400 / 1000 = 20 for the new
            // instalment and 30 for this one, still 50 together.
            newShare = share * rest / whole;
            share = share * amount / whole;
        }
        db.ExecuteNonQuery(
            "UPDATE docDocumentPaymentAgenda SET DatePayment = ?, Amount = ?, Total = ?, TotalPerc = ? WHERE "
            "DocumentPaymentAgendaID = ?",
            {day, rt::Variant(amount), rt::Variant(amount), rt::Variant(share), id});
    }
    if (rest > 0) {
        db.ExecuteNonQuery(
            "INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, Amount, Total, TotalPerc, CreatedOn, "
            "CreatedBy) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {rt::Variant(document_), day, rt::Variant(rest), rt::Variant(rest), rt::Variant(newShare),
             rt::Variant(rt::isoDateTime(rt::Now())), rt::Variant(model::engineUserID())});
    }
    const double rate = typedNumber(rateText);
    // The margin is half of the fourth decimal: against a projection of 17.25, typing 17.2500
    // writes nothing and 17.2501 does.
    if (rateEditable() && std::fabs(rate - projectionRate_) > 0.00005) {
        db.ExecuteNonQuery(
            "UPDATE docDocument SET CommercialRate = ? WHERE DocumentID IN (SELECT DocumentID FROM "
            "docDocumentPaymentAgenda WHERE DocumentPaymentAgendaID IN (" +
                in + "))",
            {rt::Variant(rate)});
    }
    unit.commit();
    if (rest > 0) {
        // Updated after the commit, so a failed write keeps the loaded amount, and repeating the
        // same typed amount finds nothing left to split.
        rowAmount_ = amount;
        result.message = "El monto se dividio en: " + splitStandard(amount) + " + " + splitStandard(rest);
    }
    return result;
}

}  // namespace finance
