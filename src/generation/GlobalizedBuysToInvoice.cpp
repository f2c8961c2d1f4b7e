/*
 * Turns selected supplier purchases into supplier invoices, one for each combination of supplier,
 * currency and payment term. The entry function filters the selection, asks for the options, lists
 * the groups and gives each its own transaction. Within it, writeGroupInvoice saves a header to
 * have a DocumentID, copies payments and lines from the purchases, marks them as globalized and
 * saves the invoice again. A failure undoes the current group and ends the run, while invoices
 * committed earlier stay.
 */
#include "generation/GlobalizedBuysToInvoice.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "generation/AppendDocumentItems.h"
#include "host/IdList.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace generation {

namespace {

using rt::Variant;

constexpr const char* kBuysTitle = "Globalización";
constexpr const char* kBuysFailureTitle = "GlobalizedBuysToInvoice";

// Takes a date held either as text or as a date value. Text that parses is formatted like a date
// value, other text is returned as it stands, and null or empty gives an empty text.
std::string purchaseDateText(const Variant& value) {
    double serial = 0;
    if (value.isString() && rt::parseDate(value.toString(), serial))
        return rt::Format(Variant::date(serial), "Medium Date");
    if (value.isNull() || value.isEmpty()) return {};
    return value.isString() ? value.toString() : rt::Format(value, "Medium Date");
}

// Stored dates compare as their "YYYY-MM-DD HH:MM:SS" text.
std::string storedDateText(const Variant& value) {
    if (value.isNull() || value.isEmpty()) return {};
    // Text is passed through unchanged, so comparing it is right only while it already has that
    // form; with padded fields, "2024-02-10" sorts before "2024-10-02" as the dates do.
    if (value.isString()) return value.toString();
    return rt::isoDateTime(rt::CDbl(value));
}

// Collects the first column in the order the query gives; no rows give an empty vector.
std::vector<std::int32_t> idColumn(engine::DataLayer& db, const std::string& sql, const engine::Params& params = {}) {
    std::vector<std::int32_t> out;
    model::RecordsetGuard rs{db, db.GetRecordset(sql, params)};
    engine::requireOpen(db, rs.rs);
    for (; !rs->eof(); rs->MoveNext()) out.push_back(engine::toId(engine::getValue(rs->value(0))));
    return out;
}

// Adds a copy of each of the purchase's payment rows to the invoice; the purchase's own rows are
// only read.
void copyPurchasePayments(engine::DataLayer& db, std::int32_t purchaseID, std::int32_t invoiceID) {
    model::RecordsetGuard from{db, db.GetRecordset("SELECT * FROM docDocumentPayment WHERE DocumentID=? ORDER BY "
                                                   "DocumentPaymentID",
                                                   {Variant(purchaseID)})};
    engine::requireOpen(db, from.rs);
    if (from->eof()) return;
    // Serves only for adding rows; nothing is read from it.
    model::RecordsetGuard to{
        db, db.GetRecordset("SELECT * FROM docDocumentPayment WHERE DocumentID is Null", engine::Access::Updatable)};
    engine::requireOpen(db, to.rs);
    for (; !from->eof(); from->MoveNext()) {
        to->AddNew();
        for (int i = 0; i < from->fieldCount(); ++i) {
            const std::string& name = from->fieldName(i);
            // DocumentPaymentID identifies the source row, so it is not carried over. Fields are
            // matched by name, and one the target lacks is skipped.
            if (rt::iequals(name, "DocumentPaymentID") || !to->hasField(name)) continue;
            to->setValue(name, from->value(i));
        }
        // Has to follow the field loop, which has just copied the purchase's DocumentID into the
        // new row.
        to->setValue("DocumentID", Variant(invoiceID));
        to->Update();
    }
}

// The key of one invoice. Currency and term stay variants so that NULL remains distinct from a
// number, which purchasesOf depends on.
struct Group {
    std::int32_t supplier = 0;
    Variant currency;
    Variant term;
};

// The selected purchases of one group, in DocumentID order.
std::vector<std::int32_t> purchasesOf(engine::DataLayer& db, const std::string& list, const Group& g) {
    std::string sql = "SELECT DocumentID FROM docDocument WHERE DocumentID IN (" + list +
                      ") AND BusinessEntityID=? AND DeletedOn Is Null AND CancelledOn Is Null";
    // Values are pushed in the order of their question marks: the supplier, then the currency and
    // the term where they are not NULL.
    engine::Params params{Variant(g.supplier)};
    // NULL needs its own test, because in SQL a comparison with NULL matches no row and a group
    // without currency would come back empty.
    if (g.currency.isNull()) {
        sql += " AND CurrencyID Is Null";
    } else {
        sql += " AND CurrencyID=?";
        params.push_back(g.currency);
    }
    if (g.term.isNull()) {
        sql += " AND PaymentTermID Is Null";
    } else {
        sql += " AND PaymentTermID=?";
        params.push_back(g.term);
    }
    return idColumn(db, sql + " ORDER BY DocumentID", params);
}

// Adds a line of its own to the invoice. A price of 0 makes a text line, whose quantity, price and
// total stay as Add left them; otherwise the quantity is 1 and the total equals the price.
void addLine(model::clsDocument& invoice, const std::string& description, double price, std::int16_t taxType) {
    std::string key = "IDNew";
    const auto l = invoice.DocumentItems()->Add(key);
    l->Description = description;
    if (price != 0) {
        l->Quantity = 1;
        l->UnitPrice = price;
        l->Total = price;
    }
    l->TaxTypeID = taxType;
}

void summarize(engine::DataLayer& db, model::clsDocument& invoice, const std::vector<std::int32_t>& purchases) {
    model::RecordsetGuard rs{
        db,
        db.GetRecordset("SELECT docDocumentItem.DocumentID, FolioPrefix, Folio, TaxTypeID, DateDocument, "
                        "Sum((1-IIf(DiscountGlobalPerc Is Null,0,DiscountGlobalPerc))*Quantity*UnitPrice*(1-IIf("
                        "DiscountPerc Is Null,0,DiscountPerc))) AS Total FROM docDocumentItem INNER JOIN docDocument "
                        "ON docDocumentItem.DocumentID = docDocument.DocumentID WHERE docDocumentItem.DeletedOn Is "
                        "Null AND docDocumentItem.DocumentID IN (" +
                        document::JoinIds(purchases) +
                        ") GROUP BY docDocumentItem.DocumentID, FolioPrefix, Folio, TaxTypeID, DateDocument ORDER "
                        "BY docDocumentItem.DocumentID, TaxTypeID")};
    engine::requireOpen(db, rs.rs);
    // Columns are read by position, so this must follow the SELECT list: 1 and 2 are the folio, 3
    // the tax type, 4 the date and 5 the amount.
    for (; !rs->eof(); rs->MoveNext())
        addLine(invoice,
                "Compra No." + engine::textOf(rs->value(1)) + engine::textOf(rs->value(2)) + " de Fecha " +
                    purchaseDateText(rs->value(4)),
                engine::getValue(rs->value(5), 2), static_cast<std::int16_t>(engine::toId(rs->value(3))));
}

// One group's invoice, in the caller's transaction.
void writeGroupInvoice(engine::Engine& eng, std::int32_t module, const std::vector<std::int32_t>& purchases,
                       const Group& g, const GlobalizeInvoiceOptions& o, const GlobalizationServices& services) {
    // The list of purchases must not be empty, since its first entry is read below; the caller
    // skips empty groups.
    engine::DataLayer& db = eng.db();
    model::clsDocument invoice;
    invoice.OwnedBusinessEntityID = eng.OwnedBusinessEntityID();
    invoice.BusinessEntityID = g.supplier;
    invoice.ModuleID = module;
    invoice.DocumentTypeID = engine::documentType::kInvoice;
    invoice.DocRecipientID = model::Recipient::Supplier;
    invoice.Title = o.Title;
    invoice.CreatedOn = Variant(rt::isoDateTime(rt::Now()));
    invoice.CreatedBy = eng.UserID();
    {
        // Activity and language are not part of the group's key; they come from the purchase with
        // the lowest DocumentID, as the list is in that order.
        model::RecordsetGuard first{db,
                                    db.GetRecordset("SELECT ActivityID, LanguageID FROM docDocument WHERE DocumentID=?",
                                                    {Variant(purchases.front())})};
        engine::requireOpen(db, first.rs);
        invoice.ActivityID = engine::toId(engine::getValue(first->value(0)));
        invoice.LanguageID = engine::toId(engine::getValue(first->value(1)));
    }
    invoice.FolioPrefix = o.Series;
    invoice.Folio = services.nextFolio ? services.nextFolio(module, o.Series, 0, 0) : std::string();
    // Saved before the loop because the payment copies and the purchases' DestinationDocumentID
    // need the invoice's DocumentID.
    invoice.Save();

    std::string earliest, latest;
    for (const std::int32_t id : purchases) {
        model::clsDocument purchase;
        purchase.DocumentID = id;
        purchase.Load();
        const std::string date = storedDateText(purchase.DateDocument);
        // Both bounds are tracked whatever DateType is: purchases of 2024-03-05 and 2024-03-09
        // leave the 5th in earliest and the 9th in latest.
        if (earliest.empty() || date < earliest) earliest = date;
        if (latest.empty() || date > latest) latest = date;
        copyPurchasePayments(db, id, invoice.DocumentID);
        // Adds up over the group: purchases with 100 and 50 paid bring 150 to the invoice.
        invoice.Paid +=
            engine::toNumber(engine::getValue(db.DLookup("TotalPaid", "docDocument", "DocumentID=?", {Variant(id)})));
        // The currency is the same for the whole group, being part of its key. The rate is the one
        // the currency catalogue holds now, not the purchase's.
        invoice.CurrencyID = purchase.CurrencyID;
        invoice.Rate = engine::toNumber(
            engine::getValue(db.DLookup("Rate", "engRefCurrency", "CurrencyID=?", {Variant(invoice.CurrencyID)})));
        // Links the purchase to its invoice and keeps it out of later runs, which take only
        // Globalized=0. The mark shares the group's transaction, so it is undone if the invoice
        // fails.
        db.ExecuteNonQuery("UPDATE docDocument SET Globalized=-1, DestinationDocumentID=? WHERE DocumentID=?",
                           {Variant(invoice.DocumentID), Variant(id)});
        if (!o.Summarize) {
            // Price 0 makes this a heading above the items of the purchase that
            // AppendDocumentItems adds next.
            addLine(invoice,
                    "Compra  No." + purchase.FolioPrefix + purchase.Folio + " DE FECHA " +
                        purchaseDateText(purchase.DateDocument),
                    0, 0);
            // The purchase's own global discount goes into the appended prices and tax bases.
            invoice.DiscountGlobalPerc = purchase.DiscountGlobalPerc;
            AppendDocumentItems(invoice, purchase);
            // Reset once the discount is inside the appended prices; left on the header it would
            // state the same discount twice.
            invoice.DiscountGlobalPerc = 0;
        }
        invoice.PaymentTermID = purchase.PaymentTermID;
    }
    // Runs once after the loop, as its query covers all purchases of the group and reads their
    // items from the database.
    if (o.Summarize) summarize(db, invoice, purchases);
    // DateType 0 takes the chosen date, 1 the earliest purchase date and any other value the
    // latest.
    invoice.DateDocument = o.DateType == 0   ? Variant(storedDateText(o.ChosenDate))
                           : o.DateType == 1 ? Variant(earliest)
                                             : Variant(latest);
    // Stores what was set since the first Save, such as the lines, the date and the payment term,
    // before the paid amount and the agenda are worked out for the document.
    invoice.Save();
    eng.UpdateDocumentPaidInfo(invoice.DocumentID);  // the paid amount of the copied payment rows
    // A term of 0 needs no agenda. With a term but no service the error undoes the whole group, so
    // no invoice is kept without its agenda.
    if (invoice.PaymentTermID > 0) {
        if (!services.savePaymentAgenda)
            rt::raise(rt::err::InvalidProcedureCall, "La agenda de pagos no está disponible.");
        services.savePaymentAgenda(invoice.DocumentID, invoice.DateDocument, invoice.Total, invoice.PaymentTermID);
    }
}

}  // namespace

// Filters, asks, groups and writes, in that order, so that nothing is stored until the options are
// known. Each way out shows the user a message from here, except when no options are given, which
// ends quietly.
void GlobalizedBuysToInvoice(std::string_view AllIDs, const GlobalizeInvoiceAsker& askOptions,
                             const GlobalizationServices& services) {
    std::vector<std::int32_t> ids;
    try {
        // A list that cannot be parsed is reported before the database is touched.
        ids = document::ParseIdList(AllIDs);
    } catch (const std::exception& e) {
        model::showFailure(kBuysTitle, e);
        return;
    }
    if (ids.empty()) {
        ui::showInfo("Tiene que seleccionar por lo menos 1 elemento en la lista", kBuysTitle);
        return;
    }
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    int made = 0;
    try {
        const std::int32_t module = engine::toId(
            engine::getValue(db.DLookup("ModuleID", "vwQTVDocumentMainParameters",
                                        "DocumentTypeID=" + engine::idText(engine::documentType::kInvoice) +
                                            " AND docRecipient=" + engine::idText(engine::docRecipient::kSupplier))));
        if (module == 0) {
            ui::showInfo("No se encontró un módulo de Factura proveedor en el sistema", kBuysTitle);
            return;
        }
        // Purchases not globalized yet; the others are left out and counted.
        const std::vector<std::int32_t> kept =
            idColumn(db, "SELECT DocumentID FROM docDocument WHERE DocumentID IN (" + document::JoinIds(ids) +
                             ") AND DocumentTypeID=" + engine::idText(engine::documentType::kOrder) +
                             " AND DocRecipientID=" + engine::idText(model::Recipient::Supplier) +
                             " AND Globalized=0 ORDER BY DocumentID");
        // Counted in the database and not from ids, so repeated ids and ids without a document are
        // not reported as left out: 5, 5, 8 with 8 already globalized gives distinct 2 and kept 1,
        // and the message says 1.
        const std::size_t distinct = static_cast<std::size_t>(engine::toId(engine::getValue(db.ExecuteScalar(
            "SELECT Count(*) FROM docDocument WHERE DocumentID IN (" + document::JoinIds(ids) + ")"))));
        if (kept.empty()) {
            ui::showInfo("Los documentos seleccionados ya se globalizaron o no son compras. Verifique la selección",
                         kBuysTitle);
            return;
        }
        if (kept.size() < distinct)
            ui::showInfo(std::to_string(distinct - kept.size()) +
                             " de los documentos seleccionados ya se globalizaron o no son compras: no se tomarán en "
                             "cuenta.",
                         kBuysTitle);
        // A missing asker counts as no options given.
        const auto options = askOptions ? askOptions(module, AllIDs) : std::nullopt;
        if (!options) return;
        const std::string list = document::JoinIds(kept);
        // The groups are all collected before the first invoice is written. A supplier with
        // purchases in two currencies on the same term gives two groups, hence two invoices.
        std::vector<Group> groups;
        for (const std::int32_t supplier :
             idColumn(db, "SELECT DISTINCT BusinessEntityID FROM docDocument WHERE DocumentID IN (" + list +
                              ") ORDER BY BusinessEntityID")) {
            model::RecordsetGuard rs{
                db, db.GetRecordset("SELECT CurrencyID, PaymentTermID FROM docDocument WHERE DocumentID IN (" + list +
                                        ") AND BusinessEntityID=? AND DeletedOn Is Null AND CancelledOn Is Null GROUP "
                                        "BY CurrencyID, PaymentTermID ORDER BY CurrencyID, PaymentTermID",
                                    {Variant(supplier)})};
            engine::requireOpen(db, rs.rs);
            for (; !rs->eof(); rs->MoveNext()) groups.push_back({supplier, rs->value(0), rs->value(1)});
        }
        for (const Group& g : groups) {
            const std::vector<std::int32_t> purchases = purchasesOf(db, list, g);
            // Purchases are read again for each group, so one deleted or cancelled since the
            // grouping is left out, and a group with none left gets no invoice.
            if (purchases.empty()) continue;
            engine::Transaction unit(db);
            writeGroupInvoice(eng, module, purchases, g, *options, services);
            unit.commit();
            // Counted only after the commit, so made matches the invoices stored.
            ++made;
        }
    } catch (const std::exception& e) {
        model::showFailure(kBuysFailureTitle, e);
        return;
    }
    // Zero is possible even though kept was not empty, because kept does not exclude deleted or
    // cancelled purchases while the grouping does.
    ui::showInfo(made == 0   ? std::string("Ninguna factura generada")
                 : made == 1 ? std::string(" Una factura generada. Para imprimir dirigase al módulo de facturación.")
                             : std::to_string(made) +
                                   " facturas generadas. Para imprimir dirigase al módulo de "
                                   "facturación.",
                 kBuysTitle);
}

}  // namespace generation
