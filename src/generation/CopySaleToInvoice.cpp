/*
 * Turns a sale into a customer invoice, whole or for the next instalment of its payment agenda.
 * CopySaleToInvoice opens a transaction, lets plan decide whether and what to invoice, and has
 * writeInvoice copy the sale and rework the copy. Plan carries the decision between them: the
 * invoice module, the portion and, when no invoice is made, the reason that tell shows afterwards.
 * The links, partiality number and agenda key written on one invoice are what the checks of the
 * next run read, so the reading and writing sides must change together.
 */
#include "generation/CopySaleToInvoice.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "generation/GeneratedInvoiceCfdi.h"
#include "generation/RecalculateDocumentTotals.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/SaleInvoice.h"
#include "model/TotalsCalculator.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentReference.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LineAmounts.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace generation {

namespace {

using model::RecordsetGuard;
using rt::Variant;

constexpr const char* kDocumentTitle = "Documento";
constexpr const char* kOneExhibition = "PAGO EN UNA SOLA EXHIBICION";
constexpr const char* kInstalments = "LA CONTRAPRESTACIÓN SE HACE EN PARCIALIDADES";

// What is invoiced: the whole sale (share 1, no partiality) or one partiality n of m.
struct Portion {
    // Part of the sale's total that is invoiced: an instalment of 500 on a sale of 2000 gives
    // 0.25.
    double share = 1;
    std::int32_t n = 0;
    // The count of live agenda rows; 0 when the whole sale is invoiced without the agenda.
    std::int32_t m = 0;
    // The sale's agenda row being invoiced, not a row of the invoice's own agenda.
    std::int32_t agendaID = 0;
};

// Why no invoice is made; each is told to the user once nothing is held open.
enum class Refusal { None, NoInvoiceModule, NotAllowed, AskToOpen, NoAgenda, AllInvoiced, SaleInvoiced };

// What plan found out, for writeInvoice to act on or for tell to explain. The fields on existing
// invoices are filled just for the refusals that show them.
struct Plan {
    Refusal refusal = Refusal::None;
    std::int32_t invoiceModule = 0;
    std::int32_t existing = 0;
    Portion portion;
    std::string existingName;  // the existing invoice named
    std::string saleInvoiced;  // the sale named and why it is invoiced already
};

// Finds a live invoice of the given module linked to the sale from either side: the invoice names
// the sale as its source, or the sale names the invoice as its destination. Returns 0 when neither
// link leads to one.
std::int32_t existingInvoice(engine::DataLayer& db, std::int32_t saleID, std::int32_t invoiceModule) {
    const Variant sale(saleID), module(invoiceModule);
    std::int32_t found = engine::toId(engine::getValue(
        db.DLookup("DocumentID", "docDocument",
                   "CancelledOn is null AND DeletedOn is Null AND ModuleID=? AND SourceDocumentID=?", {module, sale})));
    // The second link is tried only when the first finds nothing, so an invoice that names the
    // sale as its source wins.
    if (found == 0)
        found = engine::toId(engine::getValue(db.ExecuteScalar(
            "SELECT docDocument.DocumentID FROM docDocument INNER JOIN docDocument AS docDocument_1 ON "
            "docDocument.DocumentID = docDocument_1.DestinationDocumentID WHERE docDocument.ModuleID = ? AND "
            "docDocument.CancelledOn IS NULL AND docDocument.DeletedOn IS NULL AND docDocument_1.DocumentID = ?",
            {module, sale})));
    return found;
}

// The next partiality of the sale's live agenda; Refusal::NoAgenda or AllInvoiced when there is
// none to invoice.
Refusal nextPartiality(engine::DataLayer& db, std::int32_t saleID, std::int32_t invoiceModule, Portion& p) {
    // Chooses the instalment from what the sale's live invoices already cover, and fills p with
    // its number, the count, the agenda key and the share. On a refusal the caller makes no
    // invoice, so p is then not used.
    const Variant sale(saleID);
    double lastPartiality = 0, totalInvoiced = 0;
    {
        RecordsetGuard done{db,
                            db.GetRecordset("SELECT Max(PartialityNumber) as LastPartiality, Sum(Total) as "
                                            "TotalInvoiced FROM docDocument WHERE DeletedOn is Null AND CancelledOn "
                                            "is Null AND SourceDocumentID=? AND ModuleID=?",
                                            {sale, Variant(invoiceModule)})};
        engine::requireOpen(db, done.rs);
        if (!done->eof()) {
            lastPartiality = engine::toNumber(engine::getValue(done->value(0)));
            totalInvoiced = engine::toNumber(engine::getValue(done->value(1)));
        }
    }
    struct Row {
        std::int32_t id;
        double amount;
    };
    // Read in instalment order with the key breaking ties, because the position in this list, not
    // the stored PartialityNumber, becomes n.
    std::vector<Row> agenda;
    {
        RecordsetGuard rows{db, db.GetRecordset("SELECT DocumentPaymentAgendaID, Amount FROM docDocumentPaymentAgenda "
                                                "WHERE DeletedOn is Null AND DocumentID=? ORDER BY PartialityNumber, "
                                                "DocumentPaymentAgendaID",
                                                {sale})};
        engine::requireOpen(db, rows.rs);
        for (; !rows->eof(); rows->MoveNext())
            agenda.push_back({engine::toId(rows->value(0)), engine::toNumber(engine::getValue(rows->value(1)))});
    }
    const double saleTotal =
        engine::toNumber(engine::getValue(db.DLookup("Total", "docDocument", "DocumentID=?", {sale})));
    // Also protects the division by saleTotal below: a total under half a cent counts as 0.
    if (agenda.empty() || std::fabs(saleTotal) < 0.005) return Refusal::NoAgenda;

    double amount = 0;
    // Invoices exist but none has a number, so their sum shows how far the agenda is covered. With
    // rows of 100, 100 and 100 and 150 invoiced, the running sum first passes 150 at row 2, which
    // is invoiced for the remaining 200 - 150 = 50.
    if (totalInvoiced > 0 && lastPartiality == 0) {
        // Earlier invoices without partiality numbers: the first row the running sum passes.
        double sum = 0;
        for (std::size_t i = 0; i < agenda.size() && p.n == 0; ++i) {
            sum += agenda[i].amount;
            // The half-cent margin keeps a rounding residue from passing for an amount still due:
            // 100 against 100 invoiced moves on to the next row.
            if (sum - totalInvoiced >= 0.005) {
                p.n = static_cast<std::int32_t>(i + 1);
                p.agendaID = agenda[i].id;
                amount = engine::roundValue(sum - totalInvoiced, 2);
            }
        }
        if (p.n == 0) return Refusal::AllInvoiced;
    } else {
        // Numbered invoices, or none yet: the highest number plus one. After number 2 comes n = 3,
        // taken from index 2; with just two rows, 3 is past the end and all is invoiced.
        const double next = lastPartiality + 1;
        if (next < 1 || next > static_cast<double>(agenda.size())) return Refusal::AllInvoiced;
        p.n = static_cast<std::int32_t>(next);
        p.agendaID = agenda[static_cast<std::size_t>(p.n - 1)].id;
        amount = agenda[static_cast<std::size_t>(p.n - 1)].amount;
    }
    p.m = static_cast<std::int32_t>(agenda.size());
    // The share is taken of the sale's total, so that scaling the unit prices by it brings the
    // lines near the instalment's amount: 500 / 2000 = 0.25.
    p.share = amount / saleTotal;
    return Refusal::None;
}

// One sale, one invoice: any live invoice of the sale's chain (for an instalment, any but the
// sale's invoices of its other instalments) refuses it.
void refuseInvoicedSale(engine::DataLayer& db, std::int32_t saleID, model::InvoicedPart part, Plan& out) {
    // Leaves the plan untouched when no such invoice exists, so a refusal of None set before stays
    // and the invoice goes ahead.
    const auto invoiced = model::liveInvoiceOfSale(db, saleID, 1, part);
    if (!invoiced) return;
    out.refusal = Refusal::SaleInvoiced;
    out.saleInvoiced = model::documentName(db, saleID) + " porque " + invoiced->reason();
}

// Decides without writing anything. The module comes first because the later searches need it;
// then the agenda and the whole-sale routes part, each with its own test for invoices already
// made.
Plan plan(engine::Engine& eng, std::int32_t saleID, bool byAgenda) {
    engine::DataLayer& db = eng.db();
    Plan out;
    out.invoiceModule = engine::toId(
        engine::getValue(db.DLookup("ModuleID", "vwQTVDocumentMainParameters",
                                    "DocumentTypeID=" + engine::idText(engine::documentType::kInvoice) +
                                        " AND docRecipient=" + engine::idText(engine::docRecipient::kCustomer))));
    if (out.invoiceModule == 0) {
        out.refusal = Refusal::NoInvoiceModule;
        return out;
    }
    // The agenda route returns before existingInvoice is asked: a sale paid in instalments may
    // rightly have several invoices, so one of them must not stop the next.
    if (byAgenda) {
        out.refusal = nextPartiality(db, saleID, out.invoiceModule, out.portion);
        // The chain is checked only once an instalment is found, since the check needs that row's
        // agenda key.
        if (out.refusal == Refusal::None) refuseInvoicedSale(db, saleID, {out.portion.agendaID, true}, out);
        return out;
    }
    out.existing = existingInvoice(db, saleID, out.invoiceModule);
    if (out.existing > 0) {
        const std::int32_t saleModule =
            engine::toId(engine::getValue(db.DLookup("ModuleID", "docDocument", "DocumentID=?", {Variant(saleID)})));
        out.existingName = model::documentName(db, out.existing);
        // Neither outcome makes a second invoice. A parameter of 0 gives just a notice; another
        // value offers to open the invoice that exists.
        out.refusal = engine::toNumber(engine::getValue(
                          Variant(eng.GetModuleParameter(saleModule, "AllowCopyToMultipleDocument")))) == 0
                          ? Refusal::NotAllowed
                          : Refusal::AskToOpen;
        return out;
    }
    // No invoice of this module is linked directly; this check looks along the sale's chain and
    // may still refuse.
    refuseInvoicedSale(db, saleID, {}, out);
    return out;
}

// The sale as the clerk knows it: its folio, its key only without one.
std::string saleName(std::int32_t saleID) { return engine::documentReference(model::dataLayer(), saleID); }

// Tells the user why no invoice was made (after the unit ended).
void tell(const Plan& p, std::int32_t saleID, const SaleInvoiceServices& services) {
    // Each refusal has its own message, and None shows nothing. A new Refusal value needs a case
    // here, or the user is not told why no invoice appeared.
    switch (p.refusal) {
        case Refusal::None:
            break;
        case Refusal::NoInvoiceModule:
            ui::showInfo("No existe un módulo de facturas de clientes. No se generó la factura.", kDocumentTitle);
            break;
        case Refusal::NotAllowed:
            ui::showInfo(
                "Ya se creó una factura y la configuración no permite copiar de uno a varios (" + p.existingName + ")",
                kDocumentTitle);
            break;
        case Refusal::AskToOpen:
            // The question is asked even when the caller gave no openDocument; the callback is
            // tested after a yes, since calling an empty std::function would throw.
            if (ui::askYesNo(
                    "Ya existe una factura en relación con el documento " + saleName(saleID) + ". ¿Desea abrirla?",
                    "") &&
                services.openDocument)
                services.openDocument(p.invoiceModule, p.existing);
            break;
        case Refusal::NoAgenda:
            ui::showInfo("La venta " + saleName(saleID) +
                             " no tiene agenda de pagos o su total es 0: no se puede facturar por parcialidades.",
                         kDocumentTitle);
            break;
        case Refusal::SaleInvoiced:
            ui::showInfo("No se puede crear la factura de " + p.saleInvoiced + ".", kDocumentTitle);
            break;
        case Refusal::AllInvoiced:
            ui::showInfo("Todas las parcialidades de la venta " + saleName(saleID) +
                             " ya están facturadas. No se generó la factura.",
                         kDocumentTitle);
            break;
    }
}

// Accepts a date as stored text or as a date value. Text that cannot be parsed is shown as it
// stands, and a missing date gives an empty string, so the description line is still written.
std::string mediumDate(const Variant& value) {
    if (value.isString()) {
        double serial = 0;
        if (rt::parseDate(value.toString(), serial)) return rt::Format(Variant::date(serial), "Medium Date");
        return value.toString();
    }
    if (value.isNull() || value.isEmpty()) return {};
    return rt::Format(value, "Medium Date");
}

// The sale's payment links as links of the invoice: every column but the key and DocumentID.
void copyPayments(engine::DataLayer& db, std::int32_t saleID, std::int32_t newID) {
    RecordsetGuard from{db, db.GetRecordset("SELECT * FROM docDocumentPayment WHERE DocumentID=? ORDER BY "
                                            "DocumentPaymentID",
                                            {Variant(saleID)})};
    engine::requireOpen(db, from.rs);
    if (from->eof()) return;
    // The condition asks for rows without a key, so the recordset serves to add rows and not to
    // edit existing ones.
    RecordsetGuard to{db, db.GetRecordset("SELECT * FROM docDocumentPayment WHERE DocumentPaymentID is Null",
                                          engine::Access::Updatable)};
    engine::requireOpen(db, to.rs);
    for (; !from->eof(); from->MoveNext()) {
        to->AddNew();
        for (int i = 0; i < from->fieldCount(); ++i) {
            const std::string& name = from->fieldName(i);
            // The key is left for the new row to get its own, and DocumentID is set below to the
            // invoice; copying it would tie the link to the sale again.
            if (rt::iequals(name, "DocumentPaymentID") || rt::iequals(name, "DocumentID") || !to->hasField(name))
                continue;
            to->setValue(name, from->value(i));
        }
        to->setValue("DocumentID", Variant(newID));
        to->Update();
    }
}

// The sale's CFDi row on the invoice's own row (added when missing).
void copyCFDRow(engine::DataLayer& db, std::int32_t saleID, std::int32_t newID) {
    RecordsetGuard sale{db, db.GetRecordset("SELECT * FROM docDocumentCFD WHERE DocumentID=?", {Variant(saleID)})};
    engine::requireOpen(db, sale.rs);
    // A sale without a CFDi row leaves the invoice's row, if it has one, as it is.
    if (sale->eof()) return;
    RecordsetGuard cfd{db, db.GetRecordset("SELECT * FROM docDocumentCFD WHERE DocumentID=?", engine::Access::Updatable,
                                           {Variant(newID)})};
    engine::requireOpen(db, cfd.rs);
    // A row the copy already brought is overwritten in place, so this adds no second row for the
    // same invoice.
    if (cfd->eof()) cfd->AddNew();
    for (int i = 0; i < sale->fieldCount(); ++i) {
        const std::string& name = sale->fieldName(i);
        // DocumentCFDID must stay that of the invoice's own row, which may already exist.
        if (rt::iequals(name, "DocumentCFDID") || rt::iequals(name, "DocumentID") || !cfd->hasField(name)) continue;
        cfd->setValue(name, sale->value(i));
    }
    cfd->setValue("DocumentID", Variant(newID));
    cfd->Update();
}

// Prices scaled to the share, lines numbered from 1 by the invoice's own counter, and, for a
// partiality of several, the three lines that describe it. The counter's last number is returned.
void scaleLines(engine::Engine& eng, std::int32_t saleID, std::int32_t newID, const Portion& p) {
    engine::DataLayer& db = eng.db();
    std::int32_t counter = 0;
    struct Line {
        std::int32_t id;
        double quantity;
        double unitPrice;
    };
    // The lines are read in full before the first update, because the updates change LineNumber,
    // which is the sort key of this query.
    std::vector<Line> lines;
    {
        RecordsetGuard rs{db, db.GetRecordset("SELECT DocumentItemID, Quantity, UnitPrice FROM docDocumentItem WHERE "
                                              "DocumentID=? AND DeletedOn Is Null ORDER BY LineNumber, DocumentItemID",
                                              {Variant(newID)})};
        engine::requireOpen(db, rs.rs);
        for (; !rs->eof(); rs->MoveNext())
            lines.push_back({engine::toId(rs->value(0)), engine::toNumber(engine::getValue(rs->value(1))),
                             engine::toNumber(engine::getValue(rs->value(2)))});
    }
    // A customer's price is read again (the document window, the CFDi) at the installation's
    // sales decimals: scaled to more, its line would give there another amount than stored here.
    const int decimals = std::min<int>(4, model::TotalsCalculator::UnitPriceDecimalsFor(model::Recipient::Customer));
    for (const Line& l : lines) {
        // A price of 99.99 at a share of 0.25 is 24.9975: kept so at 4 decimals, but 25.00 at 2.
        // The line total is worked out from this rounded price, so price and total agree with each
        // other.
        const double price = engine::roundValue(l.unitPrice * p.share, decimals);
        db.ExecuteNonQuery(
            "UPDATE docDocumentItem SET UnitPrice=?, Total=?, LineNumber=? WHERE DocumentItemID=?",
            {Variant(price), Variant(engine::roundValue(engine::lineAmount(l.quantity, price, decimals), 2)),
             Variant(++counter), Variant(l.id)});
    }
    // With a single instalment there is no "n de m" to describe, so the scaled lines are enough.
    if (p.m <= 1) return;
    std::string folio, saleDate;
    double saleTotal = 0;
    std::int32_t currency = 0;
    {
        RecordsetGuard sale{db, db.GetRecordset("SELECT FolioPrefix, Folio, DateDocument, Total, CurrencyID FROM "
                                                "docDocument WHERE DocumentID=?",
                                                {Variant(saleID)})};
        engine::requireOpen(db, sale.rs);
        if (!sale->eof()) {
            folio = engine::textOf(sale->value(0)) + engine::textOf(sale->value(1));
            saleDate = mediumDate(sale->value(2));
            saleTotal = engine::toNumber(engine::getValue(sale->value(3)));
            currency = engine::toId(engine::getValue(sale->value(4)));
        }
    }
    // The due date comes from the sale's agenda row, since the invoice's own agenda is replaced
    // later by a row dated now.
    const std::string due = mediumDate(
        db.DLookup("DatePayment", "docDocumentPaymentAgenda", "DocumentPaymentAgendaID=?", {Variant(p.agendaID)}));
    const std::string part = std::to_string(p.n) + " de " + std::to_string(p.m);
    // The first text is empty and is stored as Null, a blank line between the goods and the
    // description. These rows carry no quantity or price.
    const std::string texts[] = {
        "",
        "Parcialidad " + part + " de la venta No." + folio + " del " + saleDate + " por un total de " +
            eng.FormatCurrency(saleTotal, currency),
        "Pago límite el " + due,
    };
    // The counter runs on from the scaled lines: after five goods lines these become 6, 7 and 8.
    for (const std::string& text : texts)
        db.ExecuteNonQuery("INSERT INTO docDocumentItem (DocumentID, LineNumber, Description) VALUES (?, ?, ?)",
                           {Variant(newID), Variant(++counter), text.empty() ? Variant::null() : Variant(text)});
}

// Everything one invoice writes, in the caller's transaction; the new invoice's id.
std::int32_t writeInvoice(engine::Engine& eng, std::int32_t saleID, bool byAgenda, const Plan& plan,
                          const SaleInvoiceServices& services) {
    engine::DataLayer& db = eng.db();
    const Portion& p = plan.portion;
    // Raised before anything is written. The exceptions in this function end in the caller's
    // rollback, so a half-made invoice does not remain.
    if (!services.copyDocument)
        rt::raise(rt::err::InvalidProcedureCall, "El copiador de documentos no está disponible.");
    const std::int32_t newID = services.copyDocument(saleID, nullptr);
    if (newID <= 0) rt::raise(rt::err::InvalidProcedureCall, "No se pudo copiar la venta " + saleName(saleID) + ".");
    const Variant id(newID);
    // One reading of the clock serves the document date, the creation mark and the agenda rows, so
    // they cannot differ by a second.
    const std::string now = rt::isoDateTime(rt::Now());
    const Variant user(eng.UserID());

    // A share of 1, within a tiny tolerance for floating point, keeps the copied lines as they
    // are. The scaling must come before the totals are recalculated further down, under the same
    // condition.
    if (byAgenda && p.share < 1 - 1e-9) scaleLines(eng, saleID, newID, p);
    {
        RecordsetGuard row{
            db, db.GetRecordset("SELECT * FROM docDocument WHERE DocumentID=?", engine::Access::Updatable, {id})};
        engine::requireOpen(db, row.rs);
        if (row->eof()) rt::raise(rt::err::InvalidProcedureCall, "No se encontró la factura copiada.");
        row->setValue("ModuleID", Variant(plan.invoiceModule));
        row->setValue("DocumentTypeID", Variant(std::int16_t{5}));
        row->setValue("DocRecipientID", Variant(std::int16_t{1}));
        // Numbered only when there are several instalments. A sale with one agenda row gets no
        // number here, so the next run of nextPartiality can go by the invoiced sum instead.
        if (p.m > 1) {
            row->setValue("Title", Variant(rt::Trim(engine::textOf(row->value("Title")) + " (Parcialidad " +
                                                    std::to_string(p.n) + " de " + std::to_string(p.m) + ")")));
            // nextPartiality takes the highest of these numbers to find the next instalment;
            // without it the same one could be chosen again.
            row->setValue("PartialityNumber", Variant(static_cast<std::int16_t>(p.n)));
        }
        // Ties the invoice to its instalment by key; the next plan passes such a key to the chain
        // check to tell one instalment from another.
        if (p.agendaID > 0) row->setValue("DocumentPaymentAgendaID", Variant(p.agendaID));
        if (byAgenda && p.share < 1 - 1e-9) RecalculateDocumentTotals(*row);

        // A missing depot is passed to folioPrefix as 0.
        const std::int32_t depot = engine::toId(engine::getValue(row->value("DepotID")));
        const std::string prefix =
            services.folioPrefix ? services.folioPrefix(plan.invoiceModule, depot < 1 ? 0 : depot) : std::string();
        // With no prefix supplied, the one copied from the sale stays.
        if (!prefix.empty()) row->setValue("FolioPrefix", Variant(prefix));
        // The folio is asked for after the prefix is set, because nextFolio receives the prefix
        // read back from this row.
        if (engine::toNumber(engine::getValue(Variant(eng.GetModuleParameter(plan.invoiceModule, "FolioMandatory")))) !=
                0 &&
            services.nextFolio)
            row->setValue("Folio", Variant(services.nextFolio(
                                       plan.invoiceModule, engine::textOf(row->value("FolioPrefix")), newID, depot)));

        row->setValue("DateDocument", Variant(now));
        row->setValue("Comments", Variant::null());
        row->setValue("DateDocDelivery", Variant::null());
        // Made after any recalculation, so the text matches the invoice's Total and not that of
        // the whole sale.
        row->setValue("TotalLetter",
                      Variant(eng.GetTotalLetter(engine::toNumber(engine::getValue(row->value("Total"))),
                                                 engine::toId(engine::getValue(row->value("CurrencyID"))))));
        // The copy has not been printed or validated itself, so marks brought over from the sale
        // are cleared.
        row->setValue("PrintedOn", Variant::null());
        row->setValue("PrintedBy", Variant(std::int32_t{0}));
        row->setValue("ValidatedOn", Variant::null());
        row->setValue("ValidatedBy", Variant(std::int32_t{0}));

        if (byAgenda) {
            // An instalment's invoice is due in one payment, so the agenda rows the copy brought
            // are marked deleted and one row of 100 percent takes their place. The filter is the
            // invoice's id: the sale's agenda must stay live, as nextPartiality reads it for the
            // next instalment.
            db.ExecuteNonQuery("UPDATE docDocumentPaymentAgenda SET DeletedOn=?, DeletedBy=? WHERE DocumentID=?",
                               {Variant(now), user, id});
            const Variant total(engine::toNumber(engine::getValue(row->value("Total"))));
            db.ExecuteNonQuery(
                "INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, TotalPerc, Amount, Total, "
                "PartialityNumber, FechaEmision, CreatedOn, CreatedBy) VALUES (?, ?, 100, ?, ?, 1, ?, ?, ?)",
                {id, Variant(now), total, total, Variant(now), Variant(now), user});
            row->setValue("Legend", Variant(kOneExhibition));
        } else {
            // The invoice of a whole sale keeps the agenda that was copied with it, and the legend
            // follows it: two or more live rows mean instalments, one or none a single payment.
            const std::int32_t payments =
                engine::toId(engine::getValue(db.ExecuteScalar("SELECT Count(DocumentPaymentAgendaID) AS Payments From "
                                                               "docDocumentPaymentAgenda WHERE DocumentID=? AND "
                                                               "DeletedOn Is Null",
                                                               {id})));
            row->setValue("Legend", Variant(payments > 1 ? kInstalments : kOneExhibition));
        }
        // The copy may carry the sale's progress; the invoice starts with its statuses at 0.
        row->setValue("StatusDeliveryID", Variant(std::int32_t{0}));
        row->setValue("StatusPaidID", Variant(std::int32_t{0}));
        row->setValue("StatusExtraID", Variant(std::int32_t{0}));
        row->setValue("MustBeSynchronized", Variant(std::int32_t{-1}));
        row->setValue("CreatedOn", Variant(now));
        row->setValue("CreatedBy", user);
        // This is the link that existingInvoice tries first and by which nextPartiality sums the
        // invoices already made.
        row->setValue("SourceDocumentID", Variant(saleID));
        // The row is saved before the steps below, which work on the invoice by its id and would
        // otherwise find the copied values.
        row->Update();
    }
    copyCFDRow(db, saleID, newID);
    // The link back from the sale. With instalments each new invoice replaces the one before, so
    // it points to the latest; the source link still finds them all.
    db.ExecuteNonQuery("UPDATE docDocument SET DestinationDocumentID=? WHERE DocumentID=?", {id, Variant(saleID)});
    // The sale's payments concern the whole sale, so an instalment does not take them over.
    if (!byAgenda) copyPayments(db, saleID, newID);
    // Its own paid amount, balance and paid status, from the payments it carries (none for a
    // partiality), as the paid-status rebuild computes them.
    eng.UpdateDocumentPaidInfo(newID);
    WriteGeneratedInvoiceCfdi(eng, newID, {saleID});
    // Called with the sale's id, not the invoice's, and inside the same transaction, so a failure
    // here undoes the invoice too.
    eng.AffectStock(saleID);
    return newID;
}

}  // namespace

// True when the current company's CFD row holds a nonzero CFDIBusinessEntityID. CopySaleToInvoice
// asks it before opening a new invoice.
bool CompanyIssuesCFDi() {
    engine::Engine& eng = model::currentEngine();
    return engine::toNumber(
               engine::getValue(eng.db().DLookup("CFDIBusinessEntityID", "orgBusinessEntityCFD", "BusinessEntityID=?",
                                                 {Variant(eng.OwnedBusinessEntityID())}))) != 0;
}

// Returns the new invoice's id, or 0 when it was refused and the user has been told. Errors are
// raised again under this command's title, so callers must expect both outcomes.
std::int32_t CopySaleToInvoice(std::int32_t SaleID, bool ByAgenda, bool OpenInvoice,
                               const SaleInvoiceServices& services) {
    engine::Engine& eng = model::currentEngine();
    Plan p;
    std::int32_t newID = 0;
    {
        // The checks run inside the same transaction as the writes they allow. The inner block
        // ends it before a dialog can wait on the user.
        engine::Transaction unit(eng.db());
        try {
            p = plan(eng, SaleID, ByAgenda);
            if (p.refusal == Refusal::None) newID = writeInvoice(eng, SaleID, ByAgenda, p, services);
            // Reached with newID 0 after a refusal; there is then nothing to commit.
            if (newID > 0) unit.commit();
        } catch (const std::exception& e) {
            // Rolled back before the error is raised again, so the transaction is already over
            // when a caller handles it.
            unit.rollback();
            rt::raiseAs(e, kCopySaleToInvoiceTitle);
        }
    }
    if (newID == 0) {
        tell(p, SaleID, services);
        return 0;
    }
    // For a company that issues CFDi the invoice is not opened here even when asked for; the
    // caller still gets its id.
    if (OpenInvoice && services.openDocument && !CompanyIssuesCFDi()) services.openDocument(p.invoiceModule, newID);
    return newID;
}

}  // namespace generation
