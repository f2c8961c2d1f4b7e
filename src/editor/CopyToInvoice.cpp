/*
 * Turns a stored document into an invoice in three stages: checks that may question the user, one
 * transaction that writes the invoice, and follow-up steps after the commit. The checks settle a
 * Destination, which tells the writing stage the module to use and whether the invoice is a
 * corrective one. The invoice begins as a plain copy of the source, and its header, CFDi row,
 * lines and attached records are then rewritten or added on that copy. The outcome is filled along
 * the way and read again by later steps, so the order inside writeInvoice matters.
 */
#include "editor/CopyToInvoice.h"

#include <optional>

#include <cmath>
#include <exception>
#include <string_view>
#include <vector>

#include "editor/CfdFormsOfPayment.h"
#include "editor/ConversionSteps.h"
#include "editor/CopyDocument.h"
#include "editor/CopyHeader.h"
#include "editor/GetCopyToModuleID.h"
#include "editor/JustificarPedimentos.h"
#include "editor/RowColumns.h"
#include "model/CostRecalculation.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/SaleInvoice.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace editor {

namespace {

using model::RecordsetGuard;

constexpr const char* kConversionTitle = "CopyToInvoice";
constexpr const char* kDocumentTitle = "Documento";
constexpr std::int16_t kInvoiceType = engine::documentType::kInvoice;

// Raised, and caught by the conversion, when no invoice can be written (nothing has been).
struct NoInvoice {};

// Null instead of Empty, because rewriteCopyHeader skips Empty: an invoice without a folio must
// not keep the folio copied from its source.
rt::Variant nullWhenEmpty(const std::string& s) { return s.empty() ? rt::Variant::null() : rt::Variant(s); }

// ---- Checks and destination ---------------------------------------------------------------------

struct Destination {
    // The module the permission, credit and depot column checks run against, also when the invoice
    // ends up in the corrective module.
    std::int32_t DestinationModuleID = 0;
    // Stays 0 unless Corrective is set; newInvoiceAllowed refuses a corrective invoice that would
    // leave it at 0.
    std::int32_t CorrectiveModuleID = 0;
    // Set when the source already lives in the destination module.
    bool Corrective = false;
};

// Refused when a row of the destination module forbids the user's group to add; user 1 and a
// missing row are allowed.
bool mayAdd(engine::Engine& eng, std::int32_t destination) {
    if (eng.UserID() == 1) return true;
    const rt::Variant allowed = eng.db().DLookup(
        "AllowAdd", "engSecurityModule", "BusinessEntityID = ? AND GroupID = ? AND ModuleID= ?",
        {rt::Variant(eng.OwnedBusinessEntityID()), rt::Variant(eng.GroupID()), rt::Variant(destination)});
    return allowed.isNull() || engine::toNumber(allowed) != 0;
}

// The invoice already made from the document, a corrective invoice, a globalized source, any
// other live invoice of the document's sale and the confirmation. True when a new invoice may be made.
bool newInvoiceAllowed(engine::Engine& eng, const InvoiceConversionSource& s, const InvoiceConversionServices& services,
                       Destination& d) {
    engine::DataLayer& db = eng.db();
    const rt::Variant id(s.DocumentID);
    // Finds only invoices made directly from this document in the destination module. Cancelled
    // and deleted ones do not count, so a sale can be invoiced again after its invoice is
    // cancelled. The wider search through the sale's chain comes further down.
    const std::int32_t existing = engine::toId(db.DLookup(
        "DocumentID", "docDocument", "CancelledOn is null AND DeletedOn is Null AND ModuleID=? AND SourceDocumentID=?",
        {rt::Variant(d.DestinationModuleID), id}));
    if (existing > 0) {
        if (s.AllowCopyToMultipleDocument == 0) {
            ui::showInfo("Ya se creó una factura y la configuración no permite copiar de uno a varios (" +
                             model::documentName(db, existing) + ")",
                         kDocumentTitle);
        } else if (ui::askYesNo("Ya existe una factura en relación con este documento. ¿Desea abrirla?", "")) {
            if (services.openDocument) services.openDocument(d.DestinationModuleID, existing);
        }
        // No new invoice in either branch: answering yes opens the existing one instead of making
        // a second.
        return false;
    }
    // The corrective case is decided here and returns before the globalized test, the search for
    // other live invoices of the sale and the confirmation. CopyToInvoice skips its repeated
    // search for the same case, so the two places have to agree.
    if (d.DestinationModuleID == s.ModuleID) {
        d.Corrective = true;
        d.CorrectiveModuleID = engine::toId(db.DLookup(
            "ModuleID", "vwQTVDocumentMainParameters",
            "DocumentTypeID=" + engine::idText(engine::documentType::kCorrectiveInvoice) + " AND docRecipient=?",
            {rt::Variant(s.DocRecipient)}));
        // Without a corrective-invoice module the invoice would be stored without a module.
        if (d.CorrectiveModuleID == 0) {
            ui::showInfo(
                "No existe un módulo de factura rectificativa para este tipo de documento. No se realizará "
                "ninguna acción.",
                kDocumentTitle);
            return false;
        }
        return true;
    }
    bool globalized = false;
    {
        RecordsetGuard row{db, db.GetRecordset("SELECT Globalized FROM docDocument WHERE DocumentID=?", {id})};
        // A source row that no longer exists ends the conversion without a message.
        if (row->eof()) return false;
        globalized = engine::toNumber(row->value(0)) != 0;
    }
    if (globalized) {
        ui::askYesNo("Ya existe una factura que ya se ha globalizado. ", "");
        return false;
    }
    // One sale, one invoice: any live invoice of the document's chain, named.
    if (const auto invoiced = model::liveInvoiceOfSale(db, s.DocumentID, s.DocRecipient)) {
        ui::showInfo("No se puede crear la factura porque " + invoiced->reason() + ".", kDocumentTitle);
        return false;
    }
    return ui::askYesNo("¿Está seguro de querer crear una nueva factura?", "Creación de factura");
}

// ---- Header and CFDi payment data ---------------------------------------------------------------

void writeHeader(engine::Engine& eng, const InvoiceConversionSource& s, const Destination& d,
                 std::int32_t invoiceModule, const std::string& prefix, const std::string& folio, std::int32_t newID,
                 std::int32_t parentID, std::int32_t& businessEntityID) {
    engine::DataLayer& db = eng.db();
    const rt::Variant id(newID);
    // Counted on the new document, because the copier has already brought the agenda over. Two or
    // more rows give the legend for instalments, none or one the legend for a single payment.
    const std::int32_t payments = engine::toId(db.ExecuteScalar(
        "SELECT Count(DocumentPaymentAgendaID) AS Payments From docDocumentPaymentAgenda WHERE DocumentID=?", {id}));
    // A delivery takes the global discount of its parent document, in line with takeParentPrices,
    // which later gives its lines the parent's prices. Other types use the discount handed in with
    // the source.
    double discount = s.DiscountGlobalPerc;
    if (s.DocumentTypeID == model::DocKind::Delivery)
        discount =
            engine::toNumber(db.DLookup("DiscountGlobalPerc", "docDocument", "DocumentID=?", {rt::Variant(parentID)}));
    // Read from the copied row and handed back to writeInvoice, which needs it to find the party's
    // default account and the customer's CFDi choices.
    businessEntityID = engine::toId(db.DLookup("BusinessEntityID", "docDocument", "DocumentID=?", {id}));

    HeaderColumns columns{
        {"ModuleID", rt::Variant(invoiceModule), {}},
        {"DocumentTypeID", rt::Variant(kInvoiceType), {}},
        {"DocRecipientID", rt::Variant(s.DocRecipient), {}},
        {"FolioPrefix", unlessEmpty(prefix), {}},
        {"Folio", nullWhenEmpty(folio), {}},
        {"DateDocument", rt::Variant(rt::isoDateTime(rt::Now())), {}},
        {"Comments", rt::Variant::null(), {}},
        {"DateDocDelivery", rt::Variant::null(), {}},
        {"Title", unlessEmpty(s.Title), {}},
        {"DiscountGlobalPerc", rt::Variant(discount), {}},
        {"Legend",
         rt::Variant(payments > 1 ? "LA CONTRAPRESTACIÓN SE HACE EN PARCIALIDADES" : "PAGO EN UNA SOLA EXHIBICIÓN"),
         {}},
    };
    // The amount in words stamped here comes from the Total copied from the source. For a delivery
    // it is made anew by storeTotals once the prices have changed.
    for (HeaderColumn& column : conversionStamp(eng, s.CurrencyID, s.DocumentID)) columns.push_back(std::move(column));
    if (s.SalesRepContactID > 0) columns.push_back({"SalesRepContactID", rt::Variant(s.SalesRepContactID), {}});
    // Pushed after the first Title entry so that it overrides it. A source with prefix "A" and
    // folio "120" gives "Factura Rectificativa de la No.A120".
    if (d.Corrective)
        columns.push_back({"Title", rt::Variant("Factura Rectificativa de la No." + s.FolioPrefix + s.Folio), {}});
    rewriteCopyHeader(eng, newID, columns);
}

// The customer's CFDi 3.3 choices on the invoice's CFDi row; the customer id is handed back.
std::int32_t applyCustomerChoices(engine::Engine& eng, engine::Recordset& cfd, std::int32_t businessEntityID) {
    engine::DataLayer& db = eng.db();
    const std::int32_t customerID =
        engine::toId(db.DLookup("CustomerID", "orgCustomer", "BusinessEntityID=? AND OwnedBusinessEntityID=?",
                                {rt::Variant(businessEntityID), rt::Variant(eng.OwnedBusinessEntityID())}));
    RecordsetGuard customer{db, db.GetRecordset("SELECT MetodoPago, FormaPago, ReceptorUsoCFDI FROM orgCustomer WHERE "
                                                "CustomerID=?",
                                                {rt::Variant(customerID)})};
    // The customer's three values replace what the row holds, even when they are empty;
    // fillMissingCFDChoices fills such gaps afterwards. Without a customer row the existing values
    // stay.
    if (!customer->eof()) {
        cfd.setValue("MetodoPago", customer->value("MetodoPago"));
        cfd.setValue("FormaPago", customer->value("FormaPago"));
        cfd.setValue("ReceptorUsoCFDI", customer->value("ReceptorUsoCFDI"));
    }
    return customerID;
}

// The invoice's CFDi row for writing, added when missing.
RecordsetGuard invoiceCFDRow(engine::DataLayer& db, std::int32_t newID) {
    RecordsetGuard cfd{db, db.GetRecordset("SELECT * FROM docDocumentCFD WHERE DocumentID=?", engine::Access::Updatable,
                                           {rt::Variant(newID)})};
    // The new row is stored only by the caller's Update, so each path that takes a row from here
    // has to end with one, even when it changes nothing else.
    if (cfd->eof()) {
        cfd->AddNew();
        cfd->setValue("DocumentID", rt::Variant(newID));
        cfd->setValue("FinancialOperationID", rt::Variant(std::int32_t{0}));
    }
    return cfd;
}

void writeCFDPaymentData(engine::Engine& eng, const InvoiceConversionSource& s, std::int32_t newID,
                         std::int32_t parentID, std::int32_t businessEntityID, const std::string& formOfPaymentIDs,
                         InvoiceConversionOutcome& out) {
    engine::DataLayer& db = eng.db();
    // Orders and purchase orders take their payment data from the parent's CFDi row; the other
    // types build it from the codes of the party's default account. A document without a parent
    // arrives here with its own id as parentID, so its own row is read.
    if (s.DocumentTypeID == model::DocKind::Order || s.DocumentTypeID == model::DocKind::PurchaseOrder) {
        RecordsetGuard parent{
            db, db.GetRecordset("SELECT * FROM docDocumentCFD WHERE DocumentID=?", {rt::Variant(parentID)})};
        // Nothing is written here without a parent row; fillMissingCFDChoices still runs and can
        // add the invoice's row.
        if (parent->eof()) return;
        RecordsetGuard cfd = invoiceCFDRow(db, newID);
        for (const char* column :
             {"CFDFormOfPaymentIDs", "CFDFormOfPayment", "CFDMetodoDePago", "CFDBankAccounts", "Anexo20Ver"})
            cfd->setValue(column, parent->value(column));
        // Tested after the copy above, so it is the parent's version that decides whether the
        // customer's choices apply.
        if (engine::textOf(cfd->value("Anexo20Ver")) == "3.3")
            out.CustomerID = applyCustomerChoices(eng, *cfd, businessEntityID);
        cfd->Update();
        return;
    }
    // Empty when the party has no default account, or when its payment method holds no usable
    // code.
    if (out.CFDFormOfPaymentCodes.empty()) return;
    RecordsetGuard cfd = invoiceCFDRow(db, newID);
    cfd->setValue("CFDFormOfPaymentIDs", nullWhenEmpty(formOfPaymentIDs));
    cfd->setValue("CFDMetodoDePago", nullWhenEmpty(out.CFDFormOfPaymentCodes));
    const std::string version = eng.GetDefaultValue("CFDIAnexo20");
    // Without a configured default the version already on the row stays, and the test below goes
    // by that one.
    if (!version.empty()) cfd->setValue("Anexo20Ver", rt::Variant(version));
    if (engine::textOf(cfd->value("Anexo20Ver")) == "3.3")
        out.CustomerID = applyCustomerChoices(eng, *cfd, businessEntityID);
    cfd->Update();
}

// Where the open document carried no CFDi choices, the invoice takes its customer's defaults, as a
// new document of the party does: method and use of the customer's row, its form of payment or
// "99" (to be defined). Choices the invoice already holds stay.
void fillMissingCFDChoices(engine::Engine& eng, std::int32_t newID, std::int32_t businessEntityID) {
    engine::DataLayer& db = eng.db();
    const std::int32_t customerID = engine::toId(
        db.DLookup("CustomerID", "orgCustomer", "DeletedOn is Null AND BusinessEntityID=? AND OwnedBusinessEntityID=?",
                   {rt::Variant(businessEntityID), rt::Variant(eng.OwnedBusinessEntityID())}));
    // Without a live customer record for the party there are no defaults to take, and the
    // invoice's CFDi row is left as it stands.
    if (customerID <= 0) return;
    RecordsetGuard customer{db, db.GetRecordset("SELECT MetodoPago, FormaPago, ReceptorUsoCFDI FROM orgCustomer WHERE "
                                                "CustomerID=?",
                                                {rt::Variant(customerID)})};
    if (customer->eof()) return;
    RecordsetGuard cfd = invoiceCFDRow(db, newID);
    // A version already on the invoice wins over the configured default, which is stored only when
    // the row has none.
    std::string version = engine::textOf(cfd->value("Anexo20Ver"));
    if (version.empty()) {
        version = eng.GetDefaultValue("CFDIAnexo20");
        if (!version.empty()) cfd->setValue("Anexo20Ver", rt::Variant(version));
    }
    // The three choices are filled only for version 3.3. The Update is still needed here, because
    // the row may just have been added or given its version.
    if (version != "3.3") {
        cfd->Update();
        return;
    }
    // Takes the first non-empty value among the invoice's own, the customer's and the fallback;
    // with none the column is left untouched. For FormaPago, an invoice holding "03" keeps it,
    // while an empty invoice and an empty customer give "99".
    const auto fill = [&](const char* column, const std::string& fallback) {
        if (!engine::textOf(cfd->value(column)).empty()) return;
        std::string value = engine::textOf(customer->value(column));
        if (value.empty()) value = fallback;
        if (!value.empty()) cfd->setValue(column, rt::Variant(value));
    };
    fill("MetodoPago", "");
    fill("FormaPago", "99");
    fill("ReceptorUsoCFDI", "");
    cfd->Update();
    // The header's copy of the use, when the open document had none.
    const std::string uso = engine::textOf(cfd->value("ReceptorUsoCFDI"));
    if (!uso.empty())
        db.ExecuteNonQuery(
            "UPDATE docDocument SET ReceptorUsoCFDI=? WHERE DocumentID=? AND IFNULL(ReceptorUsoCFDI, '')=''",
            {rt::Variant(uso), rt::Variant(newID)});
}

// ---- Lines, serial numbers and lots -------------------------------------------------------------

struct ParentLine {
    // The parent's line id, which the matching invoice line stores as the line it delivers. The
    // components of one kit share the id of the kit line.
    std::int32_t DeliverDocumentItemID = 0;
    std::int32_t ProductID = 0;
    std::string Description;
    double DiscountPerc = 0;
    // Kept as a Variant, like DepotID, so that a Null in the parent's line reaches the invoice
    // line as Null and not as 0.
    rt::Variant TaxTypeID;
    double TaxPerc = 0;
    double RetentionPerc = 0;
    double UnitPrice = 0;
    rt::Variant DepotID;
};

// The parent's live lines in line order; a kit line stands as one entry per component, with the
// kit's taxes and depot, its price shared by the component's part of the kit, and the kit line
// as the line it invoices.
std::vector<ParentLine> parentLines(engine::Engine& eng, std::int32_t parentID) {
    engine::DataLayer& db = eng.db();
    std::vector<ParentLine> list;
    RecordsetGuard rs{db,
                      db.GetRecordset("SELECT * FROM docDocumentItem WHERE DocumentID=? AND DeletedOn Is Null ORDER BY "
                                      "LineNumber, DocumentItemID",
                                      {rt::Variant(parentID)})};
    for (; !rs->eof(); rs->MoveNext()) {
        ParentLine line;
        line.DeliverDocumentItemID = engine::toId(rs->value("DocumentItemID"));
        line.ProductID = engine::toId(rs->value("ProductID"));
        line.Description = engine::textOf(rs->value("Description"));
        line.DiscountPerc = engine::toNumber(rs->value("DiscountPerc"));
        line.TaxTypeID = rs->value("TaxTypeID");
        line.TaxPerc = engine::toNumber(rs->value("TaxPerc"));
        line.RetentionPerc = engine::toNumber(rs->value("RetentionPerc"));
        line.UnitPrice = engine::toNumber(rs->value("UnitPrice"));
        line.DepotID = rs->value("DepotID");
        if (!ProductIsKit(line.ProductID)) {
            list.push_back(std::move(line));
            continue;
        }
        // A kit without component rows adds no entry at all, so an invoice line for that kit finds
        // no match and keeps its copied prices.
        RecordsetGuard parts{db,
                             db.GetRecordset("SELECT ComponentProductID, Description FROM orgProductComponent WHERE "
                                             "ProductID=?",
                                             {rt::Variant(line.ProductID)})};
        for (; !parts->eof(); parts->MoveNext()) {
            ParentLine part = line;
            part.ProductID = engine::toId(parts->value(0));
            part.Description = engine::textOf(parts->value(1));
            // The share is used as a plain factor: for a kit at 100, a component with a share of
            // 0.25 gets a unit price of 25.
            part.UnitPrice = line.UnitPrice * eng.GetProportionalAmountPerc(line.ProductID, part.ProductID);
            list.push_back(std::move(part));
        }
    }
    return list;
}

// A delivery's invoice lines take the prices, taxes and depots of the lines they deliver, and
// point at them. Every invoice line is numbered 1 to n in its order.
void takeParentPrices(engine::Engine& eng, std::int32_t parentID, std::int32_t newID) {
    engine::DataLayer& db = eng.db();
    const std::vector<ParentLine> parent = parentLines(eng, parentID);
    struct InvoiceLine {
        std::int32_t DocumentItemID;
        rt::Variant ProductID;
        rt::Variant Description;
        double Quantity;
    };
    // Read completely into memory first, so that the recordset is closed before the same rows are
    // updated one by one.
    std::vector<InvoiceLine> lines;
    {
        RecordsetGuard rs{
            db, db.GetRecordset("SELECT DocumentItemID, ProductID, Description, Quantity FROM docDocumentItem "
                                "WHERE DocumentID=? AND DeletedOn Is Null ORDER BY LineNumber, DocumentItemID",
                                {rt::Variant(newID)})};
        for (; !rs->eof(); rs->MoveNext())
            lines.push_back({engine::toId(rs->value(0)), rs->value(1), rs->value(2), engine::toNumber(rs->value(3))});
    }
    std::int32_t number = 0;
    for (const InvoiceLine& line : lines) {
        // Counted before the match is known, so lines without a match are numbered too and the
        // sequence has no gaps.
        ++number;
        const ParentLine* match = nullptr;
        // A line with a Null product or a Null description is never matched; it keeps its copied
        // values and receives only its number.
        if (!line.ProductID.isNull() && !line.Description.isNull()) {
            const std::int32_t product = engine::toId(line.ProductID);
            const std::string description = engine::textOf(line.Description);
            for (const ParentLine& p : parent)
                if (p.ProductID == product && p.Description == description) {
                    // Product and description must both agree, which tells apart lines of one
                    // product sold under different texts. When several parent lines agree, the
                    // first in line order is taken.
                    match = &p;
                    break;
                }
        }
        if (!match) {
            db.ExecuteNonQuery("UPDATE docDocumentItem SET LineNumber=? WHERE DocumentItemID=?",
                               {rt::Variant(number), rt::Variant(line.DocumentItemID)});
            continue;
        }
        // The total is made from the invoice line's own quantity and the parent's price: with 3
        // delivered out of 10 ordered, it covers 3 units. The parent's quantity is not even
        // loaded, so it cannot slip in.
        db.ExecuteNonQuery(
            "UPDATE docDocumentItem SET TaxTypeID=?, TaxPerc=?, RetentionPerc=?, UnitPrice=?, DiscountPerc=?, Total=?, "
            "MustBeDelivered=0, Comments=Null, DeliverDocumentItemID=?, DepotID=?, LineNumber=? WHERE DocumentItemID=?",
            {match->TaxTypeID, rt::Variant(match->TaxPerc), rt::Variant(match->RetentionPerc),
             rt::Variant(match->UnitPrice), rt::Variant(match->DiscountPerc),
             rt::Variant(
                 model::TotalsCalculator::StoredLineTotal(line.Quantity, match->UnitPrice, model::Recipient::Customer)),
             rt::Variant(match->DeliverDocumentItemID), match->DepotID, rt::Variant(number),
             rt::Variant(line.DocumentItemID)});
    }
}

// The invoice's totals from its lines, and the amount in words of the new total.
void storeTotals(std::int32_t newID) {
    engine::DataLayer& db = model::dataLayer();
    model::clsDocument document;
    document.DocumentID = newID;
    // The discount is read back from the invoice's header, so writeHeader must have stored it
    // first. The lines are likewise loaded from the database, which is why this runs after
    // takeParentPrices.
    document.DiscountGlobalPerc =
        engine::toNumber(db.DLookup("DiscountGlobalPerc", "docDocument", "DocumentID=?", {rt::Variant(newID)}));
    model::clsDocumentItems lines;
    lines.Load(newID);
    std::string letter;
    document.RecalculateTotals(lines, letter);
}

// Serial numbers and lots go to the invoice's first live line of their product (0: none).
void copySerialsAndLots(engine::DataLayer& db, std::int32_t fromID, std::int32_t newID) {
    // Copied rows cannot keep the DocumentItemID of the source, since it names a line of the other
    // document. The product is the link by which the line on the invoice is found.
    const auto attach = [&db, newID](const engine::Recordset& source, engine::Recordset& target) {
        target.setValue("DocumentItemID",
                        rt::Variant(engine::toId(db.DLookup("DocumentItemID", "docDocumentItem",
                                                            "DeletedOn is Null AND ProductID=? AND DocumentID=?",
                                                            {source.value("ProductID"), rt::Variant(newID)}))));
    };
    copyDetailRows(db, "docDocumentSerialNumber", "DocumentSerialNumberID", fromID, newID, attach);
    copyDetailRows(db, "docDocumentLot", "DocumentLotID", fromID, newID, attach);
}

// ---- The unit -------------------------------------------------------------------------------

// Folio, copy, header, CFDi data, lines, attached records, stock, customs entries and payments,
// in the caller's transaction. Raises NoInvoice when no folio can be had.
void writeInvoice(engine::Engine& eng, const InvoiceConversionSource& s, const InvoiceConversionServices& services,
                  const Destination& d, InvoiceConversionOutcome& out, std::string& prefix) {
    engine::DataLayer& db = eng.db();
    // Without the service the prefix is empty, and writeHeader then keeps the prefix copied from
    // the source.
    prefix = services.folioPrefix ? services.folioPrefix(d.DestinationModuleID, s.DepotID) : std::string();
    out.InvoiceModuleID = d.Corrective ? d.CorrectiveModuleID : d.DestinationModuleID;

    std::string folio;
    // A folio is requested only when the module demands one; otherwise it stays empty and the
    // invoice is stored with a Null folio.
    if (engine::toNumber(rt::Variant(eng.GetModuleParameter(out.InvoiceModuleID, "FolioMandatory"))) != 0) {
        if (services.nextFolio) folio = services.nextFolio(out.InvoiceModuleID, prefix, s.DepotID);
        // An empty folio or one that reads as 0 stops the conversion here, before the document is
        // copied.
        if (folio.empty() || engine::toNumber(rt::Variant(folio)) == 0) throw NoInvoice{};
    }

    // The invoice's rows written below move its version once, with the copy's.
    std::optional<model::DocumentVersionHold> version;
    // Copies the lines without limiting them to those still to deliver. The target module is 0
    // because writeHeader sets the module itself.
    const std::int32_t newID = CopyDocumentHeld(s.DocumentID, true, false, 0, version);
    if (newID == 0) rt::raise(rt::err::InvalidProcedureCall, "No se pudo copiar el documento");
    // Cleared on each copied line here, because takeParentPrices runs only for deliveries and
    // clears it only on lines that find a match.
    db.ExecuteNonQuery("UPDATE docDocumentItem SET MustBeDelivered = 0 WHERE DocumentID=?", {rt::Variant(newID)});

    out.ParentDocumentID = s.ParentDocumentID;
    std::int32_t businessEntityID = 0;
    writeHeader(eng, s, d, out.InvoiceModuleID, prefix, folio, newID, s.ParentDocumentID, businessEntityID);

    // The party's default account gives the forms of payment.
    {
        // When several accounts are marked as default, the one with the lowest id is used. With
        // none, the codes stay empty.
        RecordsetGuard account{db,
                               db.GetRecordset("SELECT PaymentMethod, FinancialEntityID FROM orgFinancialEntity WHERE "
                                               "DeletedOn is Null AND BusinessEntityID=? AND IsDefault<>0 ORDER BY "
                                               "FinancialEntityID",
                                               {rt::Variant(businessEntityID)})};
        if (!account->eof())
            out.CFDFormOfPaymentCodes = formOfPaymentCodes(
                engine::textOf(account->value(0)), engine::textOf(account->value(1)), out.CFDAccountsByFormOfPayment);
    }
    const std::string formOfPaymentIDs =
        BuildCFDFormOfPaymentIDs(out.CFDFormOfPaymentCodes, out.CFDAccountsByFormOfPayment);
    // From here on a document without a parent stands as its own parent, for the CFDi data as well
    // as for the prices of a delivery.
    if (out.ParentDocumentID == 0) out.ParentDocumentID = s.DocumentID;
    // Set before the CFDi step, which may replace it with the customer found through the party.
    out.CustomerID = s.CustomerID;
    writeCFDPaymentData(eng, s, newID, out.ParentDocumentID, businessEntityID, formOfPaymentIDs, out);
    // Must follow writeCFDPaymentData, which can put a customer's empty values on the row. In the
    // opposite order a "99" filled in here could be overwritten again.
    fillMissingCFDChoices(eng, newID, businessEntityID);

    if (s.DocumentTypeID == model::DocKind::Delivery) {
        takeParentPrices(eng, out.ParentDocumentID, newID);
        // The order's prices make the invoice's amounts.
        storeTotals(newID);
    }
    // Needs the invoice's lines in place, because each serial number and lot is tied to one of
    // them.
    copySerialsAndLots(db, s.DocumentID, newID);

    copyExtraData(db, s.DocumentID, newID);
    eng.AffectStock(newID);
    JustificarPedimentos(newID, s.UseProductImport);
    // Has to come before UpdateDocumentPaidInfo, which works from these rows. No line is looked up
    // for them, unlike serial numbers and lots.
    copyDetailRows(db, "docDocumentPayment", "DocumentPaymentID", s.DocumentID, newID);
    // Paid amount, balance and paid status from the payments it now carries, as the paid-status
    // rebuild computes them.
    eng.UpdateDocumentPaidInfo(newID);
    // Let go explicitly, so that the version moves inside the caller's transaction and before
    // NewDocumentID reports the invoice as written.
    if (version) version->release();
    out.NewDocumentID = newID;
}

// One step after the commit: its failure is shown and the next step runs.
template <class F>
void afterCommit(F&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        // The invoice is already committed and can no longer be taken back, so the failure is
        // reported and not passed on.
        model::showFailure(kConversionTitle, e);
    }
}

}  // namespace

// Turns a comma-separated payment method into two-digit codes and files the account under each
// code's number. Pieces that are empty, not numeric, fractional or outside 0 to 99 are dropped:
// "3, 28,x,100,2.5" gives "03,28", with entries for 3 and 28 in accounts. A repeated code is
// repeated in the text but has one entry in the map.
std::string formOfPaymentCodes(const std::string& paymentMethod, const std::string& accountID,
                               std::map<int, std::string>& accounts) {
    std::string codes;
    std::size_t start = 0;
    // The limit includes the size itself, so the piece after a trailing comma is visited as an
    // empty one. After the last piece, start is set to size + 1, which ends the loop.
    while (start <= paymentMethod.size()) {
        const std::size_t comma = paymentMethod.find(',', start);
        const std::string piece =
            rt::Trim(paymentMethod.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        start = comma == std::string::npos ? paymentMethod.size() + 1 : comma + 1;
        double code = -1;
        if (piece.empty() || !engine::readNumber(std::string_view(piece), code) || code < 0 || code >= 100 ||
            code != std::floor(code))
            continue;
        const int n = static_cast<int>(code);
        accounts[n] = accountID;
        if (!codes.empty()) codes += ",";
        codes += (n < 10 ? "0" : "") + std::to_string(n);
    }
    return codes;
}

std::string BuildCFDFormOfPaymentIDs(const std::string& codes, const std::map<int, std::string>& accounts) {
    engine::DataLayer& db = model::dataLayer();
    std::vector<std::int32_t> ids;
    // Read afresh on each call, so the list follows the payment methods the view currently offers.
    RecordsetGuard rs{db, db.GetRecordset("SELECT ID FROM vwcboCFDPaymentmethod ORDER BY ID")};
    for (; !rs->eof(); rs->MoveNext()) ids.push_back(engine::toId(rs->value(0)));
    return writeCFDFormOfPaymentIDs(codes, accounts, ids);
}

InvoiceConversionOutcome CopyToInvoice(const InvoiceConversionSource& source,
                                       const InvoiceConversionServices& services) {
    InvoiceConversionOutcome out;
    // Filled before the checks, so that a refused conversion still hands back the source's parent
    // and customer, with no invoice id set.
    out.ParentDocumentID = source.ParentDocumentID;
    out.CustomerID = source.CustomerID;
    std::string prefix;
    try {
        engine::Engine& eng = model::currentEngine();
        Destination d;
        d.DestinationModuleID = GetCopyToModuleID(source.ModuleID, "CopyToInvoiceModuleID",
                                                  "ID Módulo (Copiar a Factura)", kInvoiceType, source.DocRecipient);
        if (d.DestinationModuleID == 0) {
            ui::showInfo(source.DocRecipient == model::Recipient::Customer
                             ? "Se canceló la copia a Factura cliente. No se realizará ningun acción."
                             : "Se canceló la copia a Factura de compra. No se realizará ningun acción.",
                         "Error");
            return out;
        }
        if (!mayAdd(eng, d.DestinationModuleID)) {
            ui::showInfo("El usuario no tiene permisos para copiar una factura", kDocumentTitle);
            return out;
        }
        if (!creditAllows(eng, source, d.DestinationModuleID,
                          "No puede crear la factura  porque el cliente excedió el límite de crédito"))
            return out;
        // Also completes d: the corrective flag and module set here are used by the transaction
        // below.
        if (!newInvoiceAllowed(eng, source, services, d)) return out;
        if (!depotColumnReady(eng, source, d.DestinationModuleID,
                              "La columna de almacén por partida tiene que estar activada en el documento destino "
                              "para poder generar la factura. ¿Desea activarla?"))
            return out;

        // The checks and their questions are finished before the transaction opens, so the write
        // lock does not wait for the user's answer to them.
        engine::Transaction unit(eng.db());
        // Again under the write lock: another user may have invoiced the sale since the checks.
        if (!d.Corrective)
            if (const auto invoiced = model::liveInvoiceOfSale(eng.db(), source.DocumentID, source.DocRecipient)) {
                // Rolled back before the message, so that the lock is not held while the dialog is
                // open.
                unit.rollback();
                ui::showInfo("No se puede crear la factura porque " + invoiced->reason() + ".", kDocumentTitle);
                return out;
            }
        try {
            writeInvoice(eng, source, services, d, out, prefix);
        } catch (const NoInvoice&) {
            // A fresh outcome, because writeInvoice has already set InvoiceModuleID on out. The
            // commit below is not reached.
            return InvoiceConversionOutcome{};
        }
        unit.commit();
    } catch (const std::exception& e) {
        model::showFailure(kConversionTitle, e);
        // out may hold values from a copy that was not kept, so the caller gets a new outcome with
        // just the source's two ids.
        InvoiceConversionOutcome none;
        none.ParentDocumentID = source.ParentDocumentID;
        none.CustomerID = source.CustomerID;
        return none;
    }

    const std::int32_t newID = out.NewDocumentID;
    engine::Engine& eng = model::currentEngine();
    afterCommit([&] {
        // In this one combination the folio is cleared again and the invoice goes to the stamping
        // service instead of being opened. The prefix tested is the one writeInvoice handed back.
        if (eng.GetDefaultValue("Application") == "TALQ" && source.ModuleID == 158 && prefix == "F") {
            eng.db().ExecuteNonQuery("UPDATE docDocument SET Folio=Null WHERE DocumentID=?", {rt::Variant(newID)});
            if (services.stamp) services.stamp(kInvoiceType, std::to_string(newID), false);
        } else if (services.openDocument) {
            // Opened under the module the invoice was stored in, which for a corrective invoice is
            // not the destination module.
            services.openDocument(out.InvoiceModuleID, newID);
        }
    });
    // A step of its own, so costs are recalculated even when opening or stamping the invoice has
    // failed.
    afterCommit([&] { model::RecalcularCostos(newID); });
    afterCommit([&] {
        if (services.autoGenerate) services.autoGenerate(newID, true);
    });
    return out;
}

}  // namespace editor
