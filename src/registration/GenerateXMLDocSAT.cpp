/*
 * Turns a received CFDi record into a stored document with its lines, CFDi data, payment and
 * payroll details. The main function settles in turn the module, the recipient and the
 * counterpart, writing each answer back into the record, because the row builder and the later
 * writers read it from there. Party records and questions come first, then one transaction holds
 * the document's own rows. State that outlives one record, such as modules already chosen and the
 * expense-type handling, travels in the GenerateRun that the caller passes to each call.
 */
#include "registration/GenerateXMLDocSAT.h"

#include <cmath>
#include <memory>
#include <string>

#include "cfdi/PartyRows.h"
#include "cfdi/SynchronizeBusinessEntityInfo.h"
#include "cfdi/SynchronizeContactInfo.h"
#include "cfdi/SynchronizeFinancialEntityInfo.h"
#include "editor/GetCopyToModuleID.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "model/clsPayrollItemHorasExtras.h"
#include "model/clsPayrollItemIncapacidades.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "registration/CounterpartRecords.h"
#include "registration/GeneratedDocumentLines.h"
#include "registration/SatRegisterRows.h"
#include "registration/WriteDocumentCFD.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace registration {

namespace {

using cfdi::party::textOrNull;

constexpr const char* kGenerateTitle = "Generar Documento";
// The financial operations module that books supplier payments.
constexpr std::int32_t kSupplierPaymentModule = 247;

rt::Variant minutes(const rt::Variant& date) {
    const rt::Variant stamp = satTimestamp(date);
    // Keeps 16 characters, which cuts the seconds: '2023-05-04 12:30:45' becomes '2023-05-04
    // 12:30'. A null is handed back before it could be converted to text.
    return stamp.isNull() ? stamp : rt::Variant(rt::Left(rt::CStr(stamp), 16));
}

bool dateSet(const rt::Variant& date) {
    // Null, never assigned and empty text all count as no date. Callers then leave the column out
    // instead of storing a blank.
    return !date.isNull() && !date.isEmpty() && !(date.type() == rt::VarType::String && rt::CStr(date).empty());
}

// The live document that already carries the UUID; 0 when none.
std::int32_t documentWithUUID(engine::Engine& eng, const std::string& uuid) {
    // Without this test, documents whose stored folio is empty could be taken for the one being
    // imported.
    if (uuid.empty()) return 0;
    return engine::toId(eng.db().ExecuteScalar(
        "SELECT docDocument.DocumentID FROM docDocumentCFD INNER JOIN docDocument ON docDocumentCFD.DocumentID = "
        "docDocument.DocumentID WHERE docDocument.DeletedOn Is Null AND docDocumentCFD.CFDIFolioFiscal=?",
        {rt::Variant(uuid)}));
}

// The module for the record's type and recipient: its own, the one the module table gives, or
// the one chosen for that pair earlier in the run (asked once per pair). 0 when none.
std::int32_t moduleFor(engine::Engine& eng, model::clsDocument& doc, GenerateRun& run) {
    if (doc.ModuleID != 0) return doc.ModuleID;
    const std::int32_t found =
        engine::toId(eng.Dlookupvalue("ModuleID", "vwQTVDocumentMainParameters", "DocumentTypeID=? AND DocRecipient=?",
                                      {rt::Variant(doc.DocumentTypeID), rt::Variant(doc.DocRecipientID)}));
    if (found != 0) return found;
    const auto pair = std::make_pair(doc.DocumentTypeID, doc.DocRecipientID);
    // Reached only when the table has no module for the pair, so a choice made by the user never
    // overrides the table.
    if (auto it = run.chosenModules.find(pair); it != run.chosenModules.end()) return it->second;
    const std::int32_t chosen =
        run.chooseModule ? run.chooseModule(doc.DocumentTypeID, doc.DocRecipientID)
                         : editor::GetCopyToModuleID(0, "", "ID Módulo", doc.DocumentTypeID, doc.DocRecipientID);
    // A result of 0 is not remembered, so the next record with the same type and recipient asks
    // again.
    if (chosen != 0) run.chosenModules[pair] = chosen;
    return chosen;
}

// The counterpart the document row names, by recipient; party records are found or created.
struct Counterpart {
    std::int32_t BusinessEntityID = 0;
    std::int32_t ContactID = 0;
    // False for an employee: the document row then names a contact and leaves its BusinessEntityID
    // column out.
    bool businessEntityWritten = true;
};

std::int32_t ownFinancialEntity(engine::Engine& eng, model::clsDocument& doc, std::int32_t businessEntity,
                                std::int16_t type) {
    // Looks before creating, so repeated imports from one party share a single financial entity of
    // each kind.
    std::int32_t id = companyFinancialEntity(eng, businessEntity, type);
    if (id == 0) id = cfdi::CreateFinancialEntity(doc, type);
    return id;
}

// Besides returning the party, this sets doc.FinancialEntityID for creditors, debtors and the
// default case. insertDocumentRow stores that field, so this has to run before it.
Counterpart counterpartOf(engine::Engine& eng, model::clsDocument& doc) {
    Counterpart c;
    switch (doc.DocRecipientID) {
        case model::Recipient::Supplier:
        case model::Recipient::Creditor:
        case model::Recipient::Debtor:
            // An id already on the record is kept, and the party is synchronised only when there
            // is none. The customer, employee and default cases synchronise regardless.
            c.BusinessEntityID =
                doc.BusinessEntityID >= 1 ? doc.BusinessEntityID : cfdi::SynchronizeBusinessEntityInfo(doc);
            // The financial entity is looked up by the party's id, so the party has to be settled
            // first.
            if (doc.DocRecipientID == model::Recipient::Creditor)
                doc.FinancialEntityID = ownFinancialEntity(eng, doc, c.BusinessEntityID, cfdi::kCreditorEntity);
            if (doc.DocRecipientID == model::Recipient::Debtor)
                doc.FinancialEntityID = ownFinancialEntity(eng, doc, c.BusinessEntityID, cfdi::kDebtorEntity);
            break;
        case model::Recipient::Customer:
            c.BusinessEntityID = cfdi::SynchronizeBusinessEntityInfo(doc);
            break;
        case model::Recipient::Employee:
            c.ContactID = cfdi::SynchronizeContactInfo(doc);
            c.businessEntityWritten = false;
            break;
        default:
            c.BusinessEntityID = cfdi::SynchronizeBusinessEntityInfo(doc);
            doc.FinancialEntityID = cfdi::SynchronizeFinancialEntityInfo(doc);
            break;
    }
    return c;
}

// The share of the discount in the subtotal (a fraction) for versions before 3.3; 0 without a
// subtotal to share.
double globalDiscountOf(const model::clsDocument& doc) {
    // The test for a zero SubTotal guards the division below.
    if (doc.Version == "3.3" || doc.TotalDiscount <= 0 || doc.SubTotal == 0) return 0;
    // A fraction, not a percentage: a discount of 50 on a subtotal of 600 gives 0.08333333. The
    // subtotal already includes the tip when there is one.
    return engine::roundValue(doc.TotalDiscount / doc.SubTotal, 8);
}

// Gives 3 for unpaid, 1 for paid in full and 2 for partly paid. For a total of 100, a payment of
// 99.99 gives 1 and 99.50 gives 2. The extra 1e-9 is needed because 100 - 99.99 comes out slightly
// above 0.01 in floating point.
std::int16_t paidStatusOf(double total, double paid) {
    if (paid <= 0) return 3;
    return std::fabs(total - paid) <= 0.01 + 1e-9 ? 1 : 2;
}

// Builds the column list step by step so that optional values can be left out entirely, which
// leaves those columns to the table's defaults. It expects ModuleID, DocRecipientID and
// FinancialEntityID to be settled on the record and the tip already added to its totals.
std::int32_t insertDocumentRow(engine::Engine& eng, model::clsDocument& doc, const Counterpart& c, double paid) {
    SatColumns row{{"OwnedBusinessEntityID", rt::Variant(eng.OwnedBusinessEntityID())}};
    if (c.businessEntityWritten) row.emplace_back("BusinessEntityID", rt::Variant(c.BusinessEntityID));
    // For an employee the contact is written even when it is 0, so the row always states one of
    // the two kinds of party.
    if (c.ContactID != 0 || !c.businessEntityWritten) row.emplace_back("ContactID", rt::Variant(c.ContactID));
    if (dateSet(doc.DateFrom)) row.emplace_back("DateFrom", minutes(doc.DateFrom));
    if (dateSet(doc.DateTo)) row.emplace_back("DateTo", minutes(doc.DateTo));
    row.emplace_back("DepotID", rt::Variant(std::int32_t{0}));
    row.emplace_back("CostCenterID", rt::Variant(doc.CostCenterID));
    row.emplace_back("CurrencyID", rt::Variant(doc.CurrencyID));
    row.emplace_back("ModuleID", rt::Variant(doc.ModuleID));
    row.emplace_back("DocumentTypeID", rt::Variant(doc.DocumentTypeID));
    row.emplace_back("DocRecipientID", rt::Variant(doc.DocRecipientID));
    row.emplace_back("Title", textOrNull(doc.Title));
    row.emplace_back("Rate", rt::Variant(doc.Rate));
    row.emplace_back("AltID", rt::Variant(doc.AltID));
    if (!doc.FolioPrefix.empty()) row.emplace_back("FolioPrefix", rt::Variant(doc.FolioPrefix));
    if (!doc.Folio.empty()) row.emplace_back("Folio", rt::Variant(doc.Folio));
    row.emplace_back("DateDocument", satTimestamp(doc.DateDocument));
    row.emplace_back("SubTotal", rt::Variant(doc.SubTotal));
    row.emplace_back("TotalDiscount", rt::Variant(doc.TotalDiscount));
    // Version 3.3 stores an explicit 0, an older version with a discount stores its share, and an
    // older one without a discount omits the column.
    if (doc.Version == "3.3" || doc.TotalDiscount > 0)
        row.emplace_back("DiscountGlobalPerc", rt::Variant(globalDiscountOf(doc)));
    row.emplace_back("SubTotalWithDiscount", rt::Variant(doc.SubTotal - doc.TotalDiscount));
    // A negative payment counts as none here, in line with paidStatusOf, which gives 3 for it.
    row.emplace_back("TotalPaid", rt::Variant(engine::storedPaid(paid > 0 ? paid : 0.0)));
    row.emplace_back("Balance", rt::Variant(engine::storedBalance(doc.Total, paid > 0 ? paid : 0.0)));
    row.emplace_back("StatusPaidID", rt::Variant(paidStatusOf(doc.Total, paid)));
    row.emplace_back("Total", rt::Variant(doc.Total));
    row.emplace_back("TotalTax", rt::Variant(doc.TotalTax));
    row.emplace_back("TotalRetention", rt::Variant(doc.TotalRetention));
    if (dateSet(doc.CancelledOn)) row.emplace_back("CancelledOn", satTimestamp(doc.CancelledOn));
    row.emplace_back("CreatedOn", storedNow());
    row.emplace_back("CreatedBy", rt::Variant(eng.UserID()));
    row.emplace_back("FinancialEntityID", rt::Variant(doc.FinancialEntityID));
    if (doc.SourceDocumentID > 0) row.emplace_back("SourceDocumentID", rt::Variant(doc.SourceDocumentID));
    return insertSatRow(eng.db(), "docDocument", row);
}

// The register row's key: the record's AltID, or the row holding its UUID.
std::int32_t registerRowOf(engine::Engine& eng, const model::clsDocument& doc) {
    // An AltID is preferred because it is the key itself; the UUID is searched for only when the
    // record carries none.
    if (doc.AltID > 0) return doc.AltID;
    return engine::toId(eng.Dlookupvalue("DocSATID", "docDocumentCFDiSAT", "UUID=?", {rt::Variant(doc.UUID)}));
}

// The payment made from an expense list: operation, its application to the document, the mirror
// row and the log entry, from the register row's verification row.
void bookVerifiedPayment(engine::Engine& eng, const model::clsDocument& doc, std::int32_t DocumentID) {
    // Needs doc.BusinessEntityID to be filled in, which the main function does before its
    // transaction. The amount comes from the verification row, not from the PaidAmount that led
    // here. Without a register row or a verification row it returns quietly and the document stays
    // without a payment operation.
    auto& db = eng.db();
    const std::int32_t docSAT = registerRowOf(eng, doc);
    if (docSAT <= 0) return;
    auto rs = db.GetRecordset("SELECT * FROM docDocumentCFDiSATPorComprobar WHERE DocSATID=?", {rt::Variant(docSAT)});
    engine::requireOpen(db, rs);
    if (rs->eof()) {
        db.Dispose(rs);
        return;
    }
    // The values are copied out before the recordset is released, as none of them can be read from
    // it afterwards.
    const rt::Variant paidOn = rs->value("FechaPago");
    const std::int32_t method = engine::toId(rs->value("MetodoDePagoID"));
    const std::int32_t account = engine::toId(rs->value("FinancialEntityID"));
    double rate = engine::toNumber(engine::getValue(rs->value("TipoDeCambio")));
    // A missing rate counts as 1; a 0 would wipe out the amounts multiplied by it below.
    if (rate == 0) rate = 1;
    const double amount = engine::toNumber(engine::getValue(rs->value("MontoPagado")));
    db.Dispose(rs);

    // A verification row without a payment date falls back on the date of the document. The
    // operation and its application share the result.
    const rt::Variant date = satTimestamp(paidOn.isNull() ? doc.DateDocument : paidOn);
    const std::string name = engine::textOf(
        db.DLookup("OfficialName", "orgBusinessEntity", "BusinessEntityID=?", {rt::Variant(doc.BusinessEntityID)}));
    // Inserted first, because both application rows need its id. Method 1 takes the creditor's
    // financial entity from the record; the other methods take the account named in the
    // verification row.
    const std::int32_t operation =
        insertSatRow(db, "docFinancialOperation",
                     {{"ModuleID", rt::Variant(kSupplierPaymentModule)},
                      {"DocRecipientID", rt::Variant(std::int16_t{2})},
                      {"DocumentTypeID", rt::Variant(std::int16_t{32})},
                      {"OwnedBusinessEntityID", rt::Variant(eng.OwnedBusinessEntityID())},
                      {"BusinessEntityID", rt::Variant(doc.BusinessEntityID)},
                      {"DateOperation", date},
                      {"FinancialEntityID", rt::Variant(method == 1 ? doc.AcreedorFinancialEntityID : account)},
                      {"DebitCreditCoef", rt::Variant(std::int16_t{-1})},
                      {"CurrencyID", rt::Variant(std::int32_t{3})},
                      {"Rate", rt::Variant(rate)},
                      {"Amount", rt::Variant(amount * rate)},
                      {"FinancialEntityAmount", rt::Variant(-(amount * rate))},
                      {"AmountRate", rt::Variant(amount)},
                      {"PaymentMethodID", rt::Variant(method)},
                      {"Description", rt::Variant("Pago a " + name)},
                      {"CreatedOn", storedNow()},
                      {"CreatedBy", rt::Variant(eng.UserID())},
                      {"TotalLetter", rt::Variant(eng.GetTotalLetter(amount * rate, doc.CurrencyID))},
                      {"RFC", db.DLookup("OfficialNumber", "orgBusinessEntityMainInfo", "BusinessEntityID=?",
                                         {rt::Variant(doc.BusinessEntityID)})},
                      {"RecipientName", textOrNull(name)}});
    SatColumns application{{"DocumentID", rt::Variant(DocumentID)},
                           {"FinancialOperationID", rt::Variant(operation)},
                           {"DateOperation", date},
                           {"Rate", rt::Variant(rate)},
                           {"Amount", rt::Variant(amount * rate)},
                           {"AmountPaidCurrency", rt::Variant(amount)}};
    const std::int32_t payment = insertSatRow(db, "docDocumentPayment", application);
    // The key exists only after the first insert. Adding it to the same column list gives the
    // mirror row identical values and the same DocumentPaymentID.
    application.insert(application.begin(), {"DocumentPaymentID", rt::Variant(payment)});
    insertSatRow(db, "docDocumentPaymentEspejo", application);
    eng.WriteToTableLog("New", "docDocumentPayment.DocumentPaymentID=" + std::to_string(payment), "Document", "modMain",
                        "GenerateXMLDocSAT");
}

// Disability and overtime rows of a payroll receipt, each table numbered from 1.
void writePayrollDetails(engine::Engine& eng, model::clsDocument& doc, std::int32_t DocumentID) {
    auto& db = eng.db();
    // The cast gives null when the receipt has no such list, and the table is then left alone. The
    // two lists are independent, so either may be missing.
    if (auto list = std::dynamic_pointer_cast<model::clsPayrollItemIncapacidades>(doc.PayrollItemIncapacidades)) {
        std::int32_t n = 0;
        for (const auto& item : *list)
            insertSatRow(db, model::kIncapacidadesTable,
                         {{"DocumentID", rt::Variant(DocumentID)},
                          {"Dias", rt::Variant(item->Dias)},
                          {"TipoIncapacidad", rt::Variant(item->TipoIncapacidad)},
                          {"Descuento", rt::Variant(item->Descuento)},
                          {"LineNumber", rt::Variant(++n)}});
    }
    if (auto list = std::dynamic_pointer_cast<model::clsPayrollItemHorasExtras>(doc.PayrollItemHorasExtras)) {
        std::int32_t n = 0;
        for (const auto& item : *list)
            insertSatRow(db, model::kHorasExtrasTable,
                         {{"DocumentID", rt::Variant(DocumentID)},
                          {"Dias", rt::Variant(item->Dias)},
                          {"Horas", rt::Variant(item->Horas)},
                          {"TipoHoras", rt::Variant(item->TipoHoras)},
                          {"MontoUnitario", rt::Variant(item->MontoUnitario)},
                          {"Total", rt::Variant(item->Total)},
                          {"LineNumber", rt::Variant(++n)}});
    }
}

}  // namespace

std::int32_t GenerateXMLDocSAT(model::clsDocument& XMLDocument, double PaidAmount, bool UseXMLProductKey,
                               bool CreateProducts, GenerateRun& run) {
    model::clsDocument& doc = XMLDocument;
    try {
        engine::Engine& eng = model::currentEngine();
        auto& db = eng.db();
        // Whatever was paid above the total is treated as a tip. With a total of 1000 and 1100
        // paid, the tip is 100, both SubTotal and Total rise by 100, and the taxes stay as they
        // are. The document then counts as fully paid, as Total equals the payment. A payment at
        // or below the total gives 0.
        const double tip = PaidAmount - doc.Total > 0 ? PaidAmount - doc.Total : 0;
        doc.SubTotal += tip;
        doc.Total += tip;

        // A document that already has this UUID is linked again, not duplicated, and none of the
        // questions below are asked. The update stands between beforeLink and afterLink, the same
        // order as at the end of the function.
        if (const std::int32_t held = documentWithUUID(eng, doc.UUID); held > 0) {
            run.expenseTypes.beforeLink(db, doc.UUID, 0, held);
            db.ExecuteNonQuery("UPDATE docDocumentCFDISat SET DocumentID=? WHERE UUID=?",
                               {rt::Variant(held), rt::Variant(doc.UUID)});
            run.expenseTypes.afterLink(db, doc.UUID, 0);
            return held;
        }

        // Everything that asks or writes party records comes before the document's transaction.
        doc.ModuleID = moduleFor(eng, doc, run);
        if (doc.ModuleID == 0) {
            ui::MsgBox("No hay un módulo para el tipo de documento " + std::to_string(doc.DocumentTypeID) +
                           ": no se generó el documento.",
                       static_cast<int>(ui::MsgIcon::Information), kGenerateTitle);
            return 0;
        }
        // Has to be resolved before counterpartOf, which switches on the recipient to decide what
        // kind of party to find or create.
        if (doc.DocRecipientID == engine::docRecipient::kNotChosen)
            doc.DocRecipientID = static_cast<std::int16_t>(engine::toId(
                eng.Dlookupvalue("DocRecipientID", "vwcboXMLImportType", "ID=?", {rt::Variant(doc.DocumentTypeID)})));
        // Runs outside the transaction below, so a party created here stays on file even when the
        // document itself fails.
        const Counterpart counterpart = counterpartOf(eng, doc);
        const bool otherRecipient =
            doc.DocRecipientID != model::Recipient::Customer && doc.DocRecipientID != model::Recipient::Supplier &&
            doc.DocRecipientID != model::Recipient::Employee && doc.DocRecipientID != model::Recipient::Creditor &&
            doc.DocRecipientID != model::Recipient::Debtor;
        // Recipients outside the five named kinds also get a supplier record in the document's
        // currency. A party id of 0 is passed over, since the record would belong to nobody.
        if (otherRecipient && counterpart.BusinessEntityID > 0)
            refreshSupplierRecord(eng, doc, counterpart.BusinessEntityID);
        // For an employee the field keeps its value, as the counterpart carries only a contact.
        // For the others, bookVerifiedPayment relies on this assignment.
        if (counterpart.businessEntityWritten) doc.BusinessEntityID = counterpart.BusinessEntityID;
        const ExpenseAssociation expense = askExpenseAssociation(doc, run.expenseTypes);

        // The rows from here to commit() belong together: an exception in between skips the commit
        // and goes to the handler below.
        engine::Transaction transaction(db);
        const std::int32_t DocumentID = insertDocumentRow(eng, doc, counterpart, PaidAmount);
        doc.DocumentID = DocumentID;
        // Its lines and totals before its stamp: a stamped document's lines no longer change.
        writeGeneratedLines(doc, DocumentID, LineOptions{UseXMLProductKey, CreateProducts, tip}, expense);
        writeDocumentCFD(doc, DocumentID);
        if (PaidAmount > 0) bookVerifiedPayment(eng, doc, DocumentID);
        if (doc.Nomina) writePayrollDetails(eng, doc, DocumentID);
        // Needs the new DocumentID, and must precede linkRegisterRows, the step that ties the
        // register row to the document.
        run.expenseTypes.beforeLink(db, doc.UUID, doc.AltID, DocumentID);
        linkRegisterRows(db, doc.UUID, doc.AltID, DocumentID);
        transaction.commit();
        // Called after the commit, so by then the document and its link are stored.
        run.expenseTypes.afterLink(db, doc.UUID, doc.AltID);
        return DocumentID;
    } catch (const std::exception& e) {
        // Keeps the record from naming a document that was not committed. The other changes made
        // to it, such as the raised totals, are not undone; a second call with the same payment
        // finds no excess and adds no further tip.
        doc.DocumentID = 0;
        ui::tellFailure(rt::describe(e), kGenerateTitle);
        return 0;
    }
}

}  // namespace registration
