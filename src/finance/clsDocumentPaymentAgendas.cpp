/*
 * Works out a document's instalments from its payment term and stores them. CalculatePaymentAgenda
 * rebuilds the list in memory and sets Dirty, without which Save does nothing. Save then replaces
 * the stored agenda in one transaction. CheckIfDirty compares a document's date, total and term
 * with those the list holds. InterestTotal, CurrencyID and PaymentTermID are read here but not
 * set, so the caller supplies them, InterestTotal before the calculation.
 */
#include "finance/clsDocumentPaymentAgendas.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "finance/HolidayCalendar.h"
#include "finance/clsBankHolidays.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/MemberHelpers.h"
#include "runtime/SameAmount.h"

namespace finance {

namespace {

constexpr const char* kCalculationTitle = "Cálculo del agenda de pagos";

// What a payment term asks of its due dates.
struct TermControls {
    // True means that a due date may not fall on such a day.
    bool saturday = false;
    bool sunday = false;
    bool holiday = false;
    int step = -1;  // +1 later days (direction 1), -1 earlier days
    bool any() const noexcept { return saturday || sunday || holiday; }
};

// One instalment of a term: unit 2 with period 4 falls 3 * 2 = 6 months after the document date.
// perc is its share on a scale of 100.
struct TermDetail {
    std::int32_t unit = 0;
    std::int32_t period = 0;
    double perc = 0;
};

// The document date plus `unit` periods; any period outside 1 to 6 gives the date itself.
// Months and years keep the day, cut to the target month's last day.
double dueDate(double docDate, const TermDetail& d) {
    // Unit 3 with period 2 adds 21 days; unit 1 with period 3 takes 31 January to the last day of
    // February.
    switch (d.period) {
        case 1:
            return rt::DateAdd("d", d.unit, docDate);
        case 2:
            return rt::DateAdd("d", 7.0 * d.unit, docDate);
        case 3:
            return rt::DateAdd("m", d.unit, docDate);
        case 4:
            return rt::DateAdd("m", 3.0 * d.unit, docDate);
        case 5:
            return rt::DateAdd("m", 6.0 * d.unit, docDate);
        case 6:
            return rt::DateAdd("yyyy", d.unit, docDate);
        default:
            return docDate;
    }
}

// Moves a due date one step at a time until a whole pass over the Saturday, Sunday and holiday
// tests moves nothing. A calendar that blocks every day for ten years is refused rather than
// searched for ever.
double moveOffBlockedDays(double date, const TermControls& c, const HolidayCalendar& holidays) {
    if (!c.any()) return date;
    constexpr int kMostSteps = 3660;
    int steps = 0;
    // One pass is not enough, since a move can land on a day whose test has already run. Going
    // back from a Sunday with both weekend controls set, the first pass reaches Saturday, the
    // second Friday, and the third moves nothing and ends the loop.
    for (bool moved = true; moved;) {
        moved = false;
        // Weekday counts from 1 for Sunday to 7 for Saturday.
        if (c.saturday && rt::Weekday(date) == 7) {
            date = rt::DateAdd("d", c.step, date);
            moved = true;
            ++steps;
        }
        if (c.sunday && rt::Weekday(date) == 1) {
            date = rt::DateAdd("d", c.step, date);
            moved = true;
            ++steps;
        }
        if (c.holiday && holidays.isHoliday(date)) {
            date = rt::DateAdd("d", c.step, date);
            moved = true;
            ++steps;
        }
        // Counts days moved, not passes. The error ends the whole calculation, and
        // CalculatePaymentAgenda then puts the former agenda back.
        if (steps > kMostSteps)
            rt::raise(rt::err::InvalidProcedureCall,
                      "El término de pago no deja ningún día hábil para el vencimiento.");
    }
    return date;
}

TermControls readControls(std::int32_t termID) {
    TermControls c;
    model::RecordsetGuard q =
        model::openQuery("SELECT * FROM [engPaymentTerm] WHERE PaymentTermID=?", {rt::Variant(termID)});
    // A term without a row blocks no days.
    if (q->eof()) return c;
    c.saturday = rt::CBool(q->value("ControlSaturday"));
    c.sunday = rt::CBool(q->value("ControlSunday"));
    c.holiday = rt::CBool(q->value("ControlHoliday"));
    // Any direction other than 1 moves the date earlier.
    c.step = engine::toNumber(engine::getValue(q->value("AdjustmentDirectionID"))) == 1 ? 1 : -1;
    return c;
}

std::vector<TermDetail> readDetail(std::int32_t termID) {
    std::vector<TermDetail> rows;
    // The order of these rows matters to calculate: it numbers the instalments, and the last row
    // takes the rounding difference.
    model::RecordsetGuard q =
        model::openQuery("SELECT * FROM [engPaymentTermDetail] WHERE PaymentTermID=?", {rt::Variant(termID)});
    // Looked up once here, so the loop reads by position.
    const int unit = q->fieldIndex("PaymentUnit");
    const int period = q->fieldIndex("PaymentPeriodID");
    const int perc = q->fieldIndex("PaymentPerc");
    for (; !q->eof(); q->MoveNext())
        rows.push_back({rt::CLng(engine::getValue(q->value(unit))), rt::CLng(engine::getValue(q->value(period))),
                        engine::toNumber(engine::getValue(q->value(perc)))});
    return rows;
}

}  // namespace

clsDocumentPaymentAgendas::clsDocumentPaymentAgendas() = default;
// Defined here, where clsBankHolidays is a complete type, as destroying holidays_ requires.
clsDocumentPaymentAgendas::~clsDocumentPaymentAgendas() = default;

void clsDocumentPaymentAgendas::CalculatePaymentAgenda(const rt::Variant& docDateDocument, double docTotal,
                                                       std::int32_t termID) {
    // What the agenda held before, put back when the calculation fails.
    std::vector<std::pair<std::string, std::shared_ptr<clsDocumentPaymentAgenda>>> rows;
    // Keeps the records themselves, not copies. That is enough because the calculation adds new
    // records and does not edit the old ones.
    for (const auto& r : items_) rows.emplace_back(r->Key, r);
    const bool wasDirty = Dirty;
    const rt::Variant oldDate = DateDocument;
    const double oldTotal = Total;
    try {
        // A value that is no date fails here, before the list is cleared.
        const double docDate = rt::CDate(docDateDocument);
        Dirty = true;
        Clear();
        DateDocument = docDateDocument;
        // Held without the interest: a docTotal of 1100 with an InterestTotal of 100 gives 1000.
        Total = docTotal - InterestTotal;
        calculate(docDate, docTotal, termID);
    } catch (const std::exception& e) {
        Clear();
        // The former keys are used again, so a lookup by key finds the same records as before.
        for (auto& [key, r] : rows) items_.add(r, key);
        Dirty = wasDirty;
        DateDocument = oldDate;
        Total = oldTotal;
        model::showFailure(kCalculationTitle, e);
    }
}

void clsDocumentPaymentAgendas::calculate(double docDate, double docTotal, std::int32_t termID) {
    // The holiday list object is reused, but its content is read again for every calculation, so a
    // holiday added since the last one counts.
    if (!holidays_) holidays_ = std::make_unique<clsBankHolidays>();
    holidays_->Clear();
    holidays_->Load();

    // Without a term the whole total falls due on the document date, even if that is a weekend or
    // a holiday.
    if (termID == 0) {
        std::string key = "IDNew";
        auto r = Add(key);
        r->DatePayment = rt::Variant::date(docDate);
        r->TotalPerc = 100;
        r->Amount = docTotal;
        r->InterestAmount = 0;
        r->Total = docTotal;
        r->PartialityNumber = 1;
        return;
    }

    const TermControls controls = readControls(termID);
    const HolidayCalendar calendar = controls.holiday ? HolidayCalendar(*holidays_) : HolidayCalendar();
    const std::vector<TermDetail> detail = readDetail(termID);
    const double base = docTotal - InterestTotal;
    // Sum of the rounded amounts so far. With a base of 100 and three rows of 33.33 percent, the
    // first two get 33.33 each and the last gets 100 - 66.66 = 33.34, while its TotalPerc stays
    // 33.33. A term without detail rows leaves the agenda empty.
    double allocated = 0;
    for (std::size_t n = 0; n < detail.size(); ++n) {
        const TermDetail& d = detail[n];
        std::string key = "IDNew";
        auto r = Add(key);
        double due = dueDate(docDate, d);
        // A period outside 1 to 6 keeps the document date, blocked or not.
        if (d.period >= 1 && d.period <= 6) due = moveOffBlockedDays(due, controls, calendar);
        r->DatePayment = rt::Variant::date(due);
        r->TotalPerc = d.perc;
        // The last instalment takes the rest, so that the amounts add up to the base.
        r->Amount = n + 1 < detail.size() ? engine::getValue(rt::Variant(d.perc * base / 100), 2)
                                          : engine::getValue(rt::Variant(base - allocated), 2);
        allocated += r->Amount;
        r->InterestAmount = InterestTotal == 0 ? 0 : engine::getValue(rt::Variant(d.perc * InterestTotal / 100), 2);
        r->Total = engine::getValue(rt::Variant(r->Amount + r->InterestAmount), 2);
        r->PartialityNumber = static_cast<std::int16_t>(n + 1);
    }
}

void clsDocumentPaymentAgendas::Load(std::int32_t DocumentID) {
    if (DocumentID <= 0) return;
    // Rows replaced by an earlier Save are still in the table with DeletedOn set; the condition
    // keeps them out.
    model::loadList<clsDocumentPaymentAgenda>(
        *this, "SELECT * FROM [docDocumentPaymentAgenda] WHERE DeletedOn is Null AND [DocumentID] = ?",
        {rt::Variant(DocumentID)}, "DocumentPaymentAgendaID");
}

// Makes the stored agenda match the list. A failure leaves both the table and the records as they
// were and is raised to the caller.
void clsDocumentPaymentAgendas::Save(std::int32_t DocumentID) {
    if (!Dirty) return;
    // What Save changes in each row, put back when it fails.
    struct Kept {
        std::int32_t id, documentID, createdBy, eliminadoRiesgo;
        rt::Variant fechaEmision, createdOn;
    };
    // Matched to the records by position in the catch block, so the list must not gain, lose or
    // reorder records in between.
    std::vector<Kept> kept;
    for (const auto& r : items_)
        kept.push_back({r->DocumentPaymentAgendaID, r->DocumentID, r->CreatedBy, r->EliminadoRiesgo, r->FechaEmision,
                        r->CreatedOn});
    try {
        engine::DataLayer& db = model::dataLayer();
        // Leaves scope before the catch block runs, so the uncommitted changes are undone before
        // the fields are put back.
        engine::Transaction tx(db);
        // Must come before the saves, or it would mark the new rows as well. With rows 7, 8 and 9
        // stored and a list of 7, 9 and a new record, all three are marked; then 7 and 9 are
        // written back with their own empty DeletedOn, the new one is inserted, and 8 stays
        // deleted.
        db.ExecuteNonQuery(
            "UPDATE docDocumentPaymentAgenda SET DeletedOn=Now, DeletedBy=? WHERE DeletedOn is Null AND DocumentID = ?",
            {rt::Variant(model::engineUserID()), rt::Variant(DocumentID)});
        for (const auto& r : items_) {
            // Set before the record's Save, which looks up the document's date by this id.
            r->DocumentID = DocumentID;
            r->Save();
        }
        tx.commit();
    } catch (const std::exception& e) {
        // Without this, records would keep the ids and creation stamps of inserts that were rolled
        // back.
        std::size_t i = 0;
        for (const auto& r : items_) {
            const Kept& k = kept[i++];
            r->DocumentPaymentAgendaID = k.id;
            r->DocumentID = k.documentID;
            r->CreatedBy = k.createdBy;
            r->EliminadoRiesgo = k.eliminadoRiesgo;
            r->FechaEmision = k.fechaEmision;
            r->CreatedOn = k.createdOn;
        }
        rt::raiseAs(e, "PaymentAgenda.Save");
    }
}

bool clsDocumentPaymentAgendas::CheckIfDirty(const rt::Variant& NewDateDocument, double docTotal,
                                             std::int32_t NewPaymentTermID) const {
    // Compares whole days, so a different time on the same date does not count as a change.
    if (rt::Format(NewDateDocument, "yyyymmdd") != rt::Format(DateDocument, "yyyymmdd")) return true;
    if (!rt::sameCents(docTotal, Total)) return true;
    return NewPaymentTermID != PaymentTermID;
}

std::string clsDocumentPaymentAgendas::PaymentCalendarToString() const {
    if (items_.count() == 0) return {};
    engine::Engine& eng = model::currentEngine();
    const std::int32_t currency = rt::CLng(rt::Variant(CurrencyID));
    std::vector<std::pair<std::string, std::string>> lines;
    std::size_t w1 = 0;
    std::size_t w2 = 0;
    // The first pass formats the texts and finds the widest of each column, which must be known
    // before any line can be padded.
    for (const auto& r : items_) {
        lines.emplace_back(rt::Format(r->DatePayment, "Medium Date"), eng.FormatCurrency(r->Amount, currency));
        w1 = std::max(w1, lines.back().first.size());
        w2 = std::max(w2, lines.back().second.size());
    }
    std::string text;
    for (const auto& [date, amount] : lines) {
        // Two characters wider than the longest date: 11 characters give a column of 13.
        text += engine::Pad(rt::Variant(date), static_cast<std::int32_t>(w1 + 2), " ", "L");
        text += engine::Pad(rt::Variant(amount), static_cast<std::int32_t>(w2 + 2), " ");
        text += "\r\n";
    }
    return text;
}

const rt::MemberTable& clsDocumentPaymentAgendas::memberTable() const {
    using C = clsDocumentPaymentAgendas;
    // The lambda runs once, on the first call. It adds the general collection members first and
    // then the agenda's own.
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        // Methods are wrapped as groups so that one loop can take them together with the fields. g
        // is a copy, which lets its members be moved into the table.
        for (rt::MemberGroup g :
             {rt::MemberGroup(rt::method("CalculatePaymentAgenda", &C::CalculatePaymentAgenda)),
              rt::MemberGroup(rt::method("Load", &C::Load)), rt::MemberGroup(rt::method("Save", &C::Save)),
              rt::MemberGroup(rt::method("CheckIfDirty", &C::CheckIfDirty)),
              rt::MemberGroup(rt::method("PaymentCalendarToString", &C::PaymentCalendarToString)),
              rt::field("Dirty", &C::Dirty), rt::field("DateDocument", &C::DateDocument), rt::field("Total", &C::Total),
              rt::field("InterestTotal", &C::InterestTotal), rt::field("CurrencyID", &C::CurrencyID),
              rt::field("PaymentTermID", &C::PaymentTermID)})
            for (rt::Member& m : g.members) t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace finance
