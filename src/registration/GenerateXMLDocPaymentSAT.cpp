/*
 * Books a received payment complement as an outgoing operation and applies it to the invoices it
 * settles. It first looks for an operation with the same UUID, then works out the party, the
 * applicable invoices and the paying account by reading and, if needed, asking one question. After
 * that it opens the transaction that writes. The new operation's id keys the rows that follow, and
 * defaults put into the record on the way are seen by the later writes, so the steps depend on
 * their order.
 */
#include "registration/GenerateXMLDocPaymentSAT.h"

#include <memory>
#include <string>
#include <vector>

#include "cfdi/PartyRows.h"
#include "model/EngineAccess.h"
#include "model/clsDoctoRelacionado.h"
#include "model/clsDoctoRelacionados.h"
#include "model/clsDocument.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "registration/SatRegisterRows.h"
#include "registration/WriteDocumentCFD.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace registration {

namespace {

using cfdi::party::textOrNull;

constexpr const char* kPaymentTitle = "Generar Documento";
// Written as the operation's ModuleID. GenerateXMLDocSAT.cpp holds the same number for the
// payments it books, so the two have to change together.
constexpr std::int32_t kPaymentModule = 247;
// Values of FinancialEntityTypeID. The conditions in companyAccount and supplierAccount spell the
// same 1 and 3 as literals, so a change here must be made there too.
constexpr std::int16_t kBankAccount = 1;
constexpr std::int16_t kCashBox = 3;
constexpr std::int32_t kNationalCurrency = 3;

// Turns the complement's text amounts and codes into numbers. A payment form of '03' gives 3, so
// leading zeros do not matter to the comparisons further down.
double numberOf(const std::string& text) { return engine::toNumber(engine::getValue(rt::Variant(text))); }

std::int32_t liveOperationWithUUID(engine::DataLayer& db, const std::string& uuid) {
    // An empty UUID must not reach the query: it could match a row stored with an empty folio and
    // pass off another operation as this one.
    if (uuid.empty()) return 0;
    return engine::toId(db.ExecuteScalar(
        "SELECT docFinancialOperation.FinancialOperationID FROM docDocumentCFD INNER JOIN docFinancialOperation ON "
        "docDocumentCFD.FinancialOperationID = docFinancialOperation.FinancialOperationID WHERE "
        "docFinancialOperation.DeletedOn Is Null AND docDocumentCFD.CFDIFolioFiscal=?",
        {rt::Variant(uuid)}));
}

// The company's account the payment leaves: the bank account of the payer's number for a
// transfer, else a cash box; 0 when there is none (the caller may make a cash box).
std::int32_t companyAccount(engine::Engine& eng, const model::clsDocument& doc, bool transfer) {
    const rt::Variant company(eng.OwnedBusinessEntityID());
    // A transfer is matched on the exact text of CtaOrdenante. A cash box is not tried as a
    // fallback here; the caller gets 0 and asks the user.
    if (transfer)
        return engine::toId(eng.Dlookupvalue(
            "FinancialEntityID", "orgFinancialEntity",
            "DeletedOn is Null AND FinancialEntityTypeID=1 AND BusinessEntityID=? AND FinancialEntityNumber=?",
            {company, rt::Variant(doc.CtaOrdenante)}));
    // The payer's number plays no part for the other payment forms: a live cash box of the company
    // will do.
    return engine::toId(eng.Dlookupvalue("FinancialEntityID", "orgFinancialEntity",
                                         "DeletedOn is Null AND BusinessEntityID=? AND FinancialEntityTypeID=3",
                                         {company}));
}

// Called inside the caller's transaction, so the new box is committed together with the operation
// that uses it.
std::int32_t createCashBox(engine::Engine& eng) {
    return insertSatRow(eng.db(), "orgFinancialEntity",
                        {{"BusinessEntityID", rt::Variant(eng.OwnedBusinessEntityID())},
                         {"FinancialEntityTypeID", rt::Variant(kCashBox)},
                         {"CurrencyID", rt::Variant(kNationalCurrency)},
                         {"FinancialEntityNumber", rt::Variant("Sin Número")},
                         {"FinancialEntityName", rt::Variant("CAJA")},
                         {"BankCode", rt::Variant::null()},
                         {"BankName", rt::Variant::null()},
                         {"CreatedOn", storedNow()},
                         {"CreatedBy", rt::Variant(eng.UserID())}});
}

// The supplier's account of that number: an existing one is used as it stands, a new one is
// named as the supplier's.
std::int32_t supplierAccount(engine::Engine& eng, std::int32_t party, const std::string& number) {
    // The account must belong to the party as well as carry the number. One marked as deleted does
    // not match, and a new row is then added.
    const std::int32_t held = engine::toId(eng.Dlookupvalue(
        "FinancialEntityID", "orgFinancialEntity",
        "DeletedOn is Null AND FinancialEntityTypeID=1 AND BusinessEntityID=? AND FinancialEntityNumber=?",
        {rt::Variant(party), rt::Variant(number)}));
    if (held > 0) return held;
    return insertSatRow(eng.db(), "orgFinancialEntity",
                        {{"CreatedOn", storedNow()},
                         {"CreatedBy", rt::Variant(eng.UserID())},
                         {"BusinessEntityID", rt::Variant(party)},
                         {"FinancialEntityTypeID", rt::Variant(kBankAccount)},
                         {"CurrencyID", rt::Variant(kNationalCurrency)},
                         {"FinancialEntityNumber", rt::Variant(number)},
                         {"FinancialEntityName", rt::Variant("Cuenta Proveedor")},
                         {"BankCode", rt::Variant::null()},
                         {"BankName", rt::Variant("Banco Proveedor")}});
}

// A related document ready to be applied, or the reason it is not.
struct Application {
    std::int32_t DocumentID = 0;
    // The paid amount stated for the document, or the whole Monto when a single related document
    // states none.
    double amount = 0;
    // Multiplies amount to give AmountPaidCurrency: an amount of 200 at a rate of 0.05 is stored
    // as 10.
    double rate = 1;
    std::int16_t partiality = 0;
};

}  // namespace

std::int32_t GenerateXMLDocPaymentSAT(model::clsDocument& XMLDocument) {
    model::clsDocument& doc = XMLDocument;
    try {
        engine::Engine& eng = model::currentEngine();
        auto& db = eng.db();
        // Importing the same complement twice must not pay twice. The register row is pointed at
        // the operation found, and the function returns before any question is asked or any
        // payment row is written.
        if (const std::int32_t held = liveOperationWithUUID(db, doc.UUID); held > 0) {
            db.ExecuteNonQuery("UPDATE docDocumentCFDISat SET DocumentID=? WHERE UUID=?",
                               {rt::Variant(held), rt::Variant(doc.UUID)});
            return held;
        }
        // The cast also gives null when the record has no list at all, so one test covers both
        // cases. The raise ends in the handler below, which shows the text and returns 0.
        auto related = std::dynamic_pointer_cast<model::clsDoctoRelacionados>(doc.DoctoRelacionados);
        if (!related || related->Count() == 0)
            rt::raise(rt::err::InvalidProcedureCall, "El complemento de pago no tiene documentos relacionados.");
        // The party must already be on file under the issuer's RFC; unlike the import of invoices,
        // this path does not create it.
        const std::int32_t party = engine::toId(eng.Dlookupvalue("BusinessEntityID", "orgBusinessEntityMainInfo",
                                                                 "OfficialNumber=?", {rt::Variant(doc.RFCEmisor)}));
        if (party == 0)
            rt::raise(rt::err::InvalidProcedureCall,
                      "No se encontró el proveedor con RFC '" + doc.RFCEmisor + "': no se generó el pago.");

        // Which related documents can be applied, and what is reported about the others.
        const double monto = numberOf(doc.Monto);
        // Built completely before the transaction opens, so the loop that writes has no cases left
        // to decide. The operation is booked for the full Monto however many documents end up in
        // this list.
        std::vector<Application> applications;
        std::string skipped;
        for (const auto& r : *related) {
            Application a;
            // The sub-select keeps deleted invoices out: a CFDi row can outlive its document, and
            // applying a payment to such a document would settle nothing visible.
            a.DocumentID = engine::toId(eng.Dlookupvalue(
                "DocumentID", "docDocumentCFD",
                "CFDIFolioFiscal=? AND DocumentID in(SELECT DocumentID From docDocument WHERE DeletedOn is Null)",
                {rt::Variant(r->IdDocumento)}));
            if (a.DocumentID == 0) {
                skipped += "\r\n" + r->IdDocumento + ": no se encontró la factura";
                continue;
            }
            a.amount = r->ImpPagado;
            // A missing amount can be filled in only when there is one related document, since all
            // of Monto must then belong to it. With Monto 500 and one document at 0, 500 is
            // applied; with two documents, the one at 0 is skipped because the split is unknown.
            if (a.amount == 0) {
                if (related->Count() != 1) {
                    skipped += "\r\n" + r->IdDocumento + ": sin importe pagado";
                    continue;
                }
                a.amount = monto;
            }
            // A rate of 0 means none was given; storing it would make AmountPaidCurrency 0.
            a.rate = r->TipoCambioDR == 0 ? 1 : r->TipoCambioDR;
            a.partiality = r->NumParcialidad;
            applications.push_back(a);
        }

        // The numeric form drives three choices: which account to look for, whether a docCheck (2)
        // or docBankTransfer (3) row is added, and the PaymentMethodID stored.
        const std::int32_t form = engine::toId(rt::Variant(numberOf(doc.FormaDePagoP)));
        std::int32_t account = companyAccount(eng, doc, form == 3);
        bool makeCashBox = false;
        // Asked before the transaction opens, so no database locks are held while the user
        // decides. The box itself is made later, inside it.
        if (account == 0)
            makeCashBox = ui::askYesNo(
                "No hay cuenta bancaria dónde depositar el monto especificado. \r\n\r\n¿Desea crear una caja?",
                "Cuenta bancaria no encontrada");

        // These defaults go into the record itself, not into locals, because writeOperationCFD is
        // given the same record later. A zero rate would also make AmountRate 0.
        if (doc.MonedaP.empty()) doc.MonedaP = "MXN";
        if (numberOf(doc.TipoCambioP) == 0) doc.TipoCambioP = "1";
        const double rate = numberOf(doc.TipoCambioP);

        engine::Transaction transaction(db);
        // Must come before the operation is inserted, because that row stores the account's id.
        if (makeCashBox) account = createCashBox(eng);
        const std::int32_t currency =
            engine::toId(eng.Dlookupvalue("CurrencyID", "engRefCurrency", "IntlSymbol=?", {rt::Variant(doc.MonedaP)}));
        // Turns the ISO form into plain date and time: '2023-05-04T12:00:00.000' becomes
        // '2023-05-04 12:00:00', as 19 characters end at the seconds. The same value dates the
        // operation and its applications.
        const rt::Variant date = satTimestamp(rt::Variant(rt::Left(rt::Replace(doc.FechaPago, "T", " "), 19)));
        // Money leaves the company, hence the coefficient -1 and the negative
        // FinancialEntityAmount, while Amount stays positive. With a Monto of 100 at a rate of
        // 17.5, Amount is 100, FinancialEntityAmount -100 and AmountRate 1750.
        const std::int32_t operation = insertSatRow(
            db, "docFinancialOperation",
            {{"OwnedBusinessEntityID", rt::Variant(eng.OwnedBusinessEntityID())},
             {"ModuleID", rt::Variant(kPaymentModule)},
             {"DocumentTypeID", rt::Variant(std::int16_t{32})},
             {"DocRecipientID", rt::Variant(std::int16_t{2})},
             {"DebitCreditCoef", rt::Variant(std::int16_t{-1})},
             {"BusinessEntityID", rt::Variant(party)},
             {"DateOperation", date},
             {"FinancialEntityID", rt::Variant(account)},
             {"Amount", rt::Variant(monto)},
             {"CurrencyID", rt::Variant(currency)},
             {"FinancialEntityAmount", rt::Variant(-monto)},
             {"Rate", rt::Variant(rate)},
             {"AmountRate", rt::Variant(rate * monto)},
             {"PaymentMethodID", rt::Variant(form)},
             {"Description",
              rt::Variant("Pago Proveedor" +
                          (doc.RazonSocialEmisor.empty() ? std::string() : " '" + doc.RazonSocialEmisor + "'"))},
             {"Reference", textOrNull(doc.NumOperacion)},
             {"TotalLetter", rt::Variant(eng.GetTotalLetter(monto, currency))},
             {"CreatedOn", storedNow()},
             {"CreatedBy", rt::Variant(eng.UserID())}});
        doc.DocumentID = operation;

        // A payment form other than 2 or 3 gets no detail row; the operation alone describes it.
        if (form == 2) {
            insertSatRow(db, "docCheck",
                         {{"FinancialOperationID", rt::Variant(operation)},
                          {"CheckNumber", rt::Variant(doc.NumOperacion)},
                          {"CreatedOn", storedNow()},
                          {"CreatedBy", rt::Variant(eng.UserID())}});
        } else if (form == 3) {
            // Without a beneficiary account number there is nothing to look up or create, and the
            // transfer row refers to the paying account instead.
            const std::int32_t destination =
                doc.CtaBeneficiario.empty() ? account : supplierAccount(eng, party, doc.CtaBeneficiario);
            insertSatRow(db, "docBankTransfer",
                         {{"FinancialOperationID", rt::Variant(operation)},
                          {"RFCBankOrigin", rt::Variant(doc.RfcEmisorCtaOrd)},
                          {"BankCodeOrigin", rt::Variant::null()},
                          {"BankNameOrigin", rt::Variant::null()},
                          {"AccountNumberOrigin", textOrNull(doc.CtaOrdenante)},
                          {"BankCodeDest", rt::Variant::null()},
                          {"BankNameDest", rt::Variant::null()},
                          {"AccountNumberDest", textOrNull(doc.CtaBeneficiario)},
                          {"FinancialEntityID", rt::Variant(destination)},
                          {"CreatedOn", storedNow()},
                          {"CreatedBy", rt::Variant(eng.UserID())}});
        }

        for (const Application& a : applications) {
            SatColumns row{{"DocumentID", rt::Variant(a.DocumentID)},
                           {"FinancialOperationID", rt::Variant(operation)},
                           {"DateOperation", date},
                           {"Amount", rt::Variant(a.amount)},
                           {"Rate", rt::Variant(a.rate)},
                           {"AmountPaidCurrency", rt::Variant(a.amount * a.rate)},
                           {"PartialityNumber", rt::Variant(a.partiality)}};
            const std::int32_t payment = insertSatRow(db, "docDocumentPayment", row);
            eng.UpdateDocumentPaidInfo(a.DocumentID);
            // The mirror row repeats the columns and carries the key the first insert returned, so
            // both tables agree on DocumentPaymentID. Hence the key is added only after that
            // insert.
            row.insert(row.begin(), {"DocumentPaymentID", rt::Variant(payment)});
            insertSatRow(db, "docDocumentPaymentEspejo", row);
            eng.WriteToTableLog("New", "DocumentPaymentID=" + std::to_string(payment), "Document", "modMain",
                                "GenerateXMLDocPaymentSAT");
        }
        writeOperationCFD(doc, operation);
        linkRegisterRows(db, doc.UUID, doc.AltID, operation);
        transaction.commit();
        // Shown after the commit, so the transaction does not stay open while the message waits
        // for the user.
        if (!skipped.empty())
            ui::MsgBox("No se aplicó el pago a estos documentos relacionados:" + skipped,
                       static_cast<int>(ui::MsgIcon::Exclamation), kPaymentTitle);
        return operation;
    } catch (const std::exception& e) {
        // The record may already hold the id of an operation that was not committed; clearing it
        // keeps callers from using that id.
        doc.DocumentID = 0;
        ui::tellFailure(rt::describe(e), kPaymentTitle);
        return 0;
    }
}

}  // namespace registration
