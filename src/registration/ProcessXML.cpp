/*
 * Books one payment receipt as a customer collection with a payment for each concept whose invoice
 * is known. ProcessXML first checks the amounts, then resolves account, customer, module, method,
 * currency and rate into one ReceiptValues, and only then opens a transaction. Inside it the
 * duplicate search and the insert use those same values, so a receipt is recognised by what would
 * be stored for it. Once committed, the file is moved to the processed folder and unmatched
 * concepts are told. Exceptions end in a message and the result Failed.
 */
#include "registration/ProcessXML.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "cfdi/PartyRows.h"
#include "model/EngineAccess.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "registration/SatRegisterRows.h"
#include "registration/clsXMLCobros.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"

namespace registration {

namespace {

using cfdi::party::textOrNull;

constexpr const char* kBookingTitle = "ProcessXML";
constexpr const char* kNoAccountTitle = "Cuenta bancaria no encontrada";
constexpr const char* kReceiptLineBreak = "\r\n";
constexpr std::int16_t kReceivingBank = 1;
constexpr std::int16_t kReceivingCashBox = 3;
constexpr std::int16_t kCollectionType = engine::documentType::kCollection;
constexpr std::int16_t kCustomerRecipient = 1;
// The payment method for which the booking also writes a docBankTransfer row.
constexpr std::int32_t kTransferPayment = 3;

// A text column that holds `text`, an empty text standing for an empty or Null column.
std::string textColumnIs(const char* column, const std::string& text, engine::Params& params) {
    if (text.empty()) return std::string(" AND (") + column + " Is Null OR " + column + "='')";
    // The value is added together with its placeholder, so the returned text must be joined to the
    // statement in the same order in which the parameters are gathered.
    params.emplace_back(text);
    return std::string(" AND ") + column + "=?";
}

// The company's account named by the receipt: its bank account, or its first cash box when
// the receipt names no receiving bank; 0 when there is none.
std::int32_t receivingAccount(engine::Engine& eng, const clsXMLCobro& r) {
    engine::Params params{rt::Variant(eng.OwnedBusinessEntityID())};
    if (r.ReceptorBanco.empty())
        return engine::toId(eng.Dlookupvalue("FinancialEntityID", "orgFinancialEntity",
                                             "DeletedOn is Null AND BusinessEntityID=? AND FinancialEntityTypeID=3",
                                             params));
    params.emplace_back(r.ReceptorBanco);
    std::string criteria = "DeletedOn is Null AND BusinessEntityID=? AND BankName=?";
    // An empty account number is part of the match: it finds the bank's account stored without a
    // number, not just any account of that bank. The CLABE is not compared.
    criteria += textColumnIs("FinancialEntityNumber", r.ReceptorCuenta, params);
    return engine::toId(eng.Dlookupvalue("FinancialEntityID", "orgFinancialEntity", criteria, params));
}

// Words the question for the case at hand, cash box or bank account. A "no" does not stop the
// booking: the account stays 0, the duplicate search leaves it out and the collection is stored
// with 0.
bool agreesToCreateReceivingAccount(const clsXMLCobro& r) {
    if (r.ReceptorBanco.empty())
        return ui::askYesNo(std::string("No hay cuenta bancaria dónde depositar el monto especificado. ") +
                                kReceiptLineBreak + kReceiptLineBreak + "¿Desea crear una caja?",
                            kNoAccountTitle);
    return ui::askYesNo(std::string("No se encuentra la cuenta bancaria dónde se depositó este cobro:") +
                            kReceiptLineBreak + "Banco: " + r.ReceptorBanco + kReceiptLineBreak +
                            "Cuenta: " + r.ReceptorCuenta + kReceiptLineBreak + "CLABE: " + r.ReceptorCLABE +
                            kReceiptLineBreak + kReceiptLineBreak + "¿Desea crearla?",
                        kNoAccountTitle);
}

std::int32_t createReceivingAccount(engine::Engine& eng, const clsXMLCobro& r, std::int32_t currency) {
    // The same test as in the search decides between bank account and cash box, so the new row is
    // of the kind that was looked for.
    const bool bank = !r.ReceptorBanco.empty();
    SatColumns row{{"BusinessEntityID", rt::Variant(eng.OwnedBusinessEntityID())},
                   {"FinancialEntityTypeID", rt::Variant(bank ? kReceivingBank : kReceivingCashBox)},
                   {"CurrencyId", rt::Variant(currency)}};
    // A bank account writes the number column even when it is empty, through textOrNull; a cash
    // box writes it only when the receipt gives a number.
    if (bank || !r.ReceptorCuenta.empty()) row.emplace_back("FinancialEntityNumber", textOrNull(r.ReceptorCuenta));
    // Bank "Norte" with account "123" is named "Norte 123"; a cash box has the fixed name.
    row.emplace_back("FinancialEntityName", rt::Variant(bank ? r.ReceptorBanco + " " + r.ReceptorCuenta : "CAJA"));
    row.emplace_back(
        "BankCode",
        rt::Variant(engine::toId(eng.Dlookupvalue("ID", "vwcboBankName", "Name=?", {rt::Variant(r.ReceptorBanco)}))));
    if (bank) row.emplace_back("BankName", rt::Variant(r.ReceptorBanco));
    if (!r.ReceptorCLABE.empty()) row.emplace_back("CLABE", rt::Variant(r.ReceptorCLABE));
    row.emplace_back("CreatedOn", storedNow());
    row.emplace_back("CreatedBy", rt::Variant(eng.UserID()));
    return insertSatRow(eng.db(), "orgFinancialEntity", row);
}

// The payment method: the form of payment named by MetodoDePago, else the number FormaDePago;
// none when the receipt gives neither.
std::optional<std::int32_t> receiptPaymentMethod(engine::Engine& eng, const clsXMLCobro& r) {
    // The named method wins over the numeric form. A name the view does not know still yields a
    // value, 0, which differs from none: it is stored and compared, whereas none leaves the column
    // out of both statements.
    if (!r.MetodoDePago.empty())
        return engine::toId(eng.Dlookupvalue("ID", "vwcboFormOfPayment", "Value=?", {rt::Variant(r.MetodoDePago)}));
    // The text is read as a number, so "03" becomes 3, which equals kTransferPayment.
    if (!r.FormaDePago.empty()) return engine::toId(rt::Variant(engine::toNumber(rt::Variant(r.FormaDePago))));
    return std::nullopt;
}

// The engine's rate of the receipt's currency on its date: 1 for the national currency (and for
// a currency the catalogue does not know); a known currency without a rate stops the booking.
double receiptRate(engine::Engine& eng, const clsXMLCobro& r, std::int32_t currency, double date) {
    if (currency == 0 || currency == eng.CurrencyID()) return 1.0;
    const double rate = eng.GetRateCurrencyDate(currency, eng.CurrencyID(), date);
    // Written as a negation so that a rate that is not a number is refused as well as zero and
    // negative ones. The rate is asked for before the transaction begins, so nothing has been
    // written when this raises.
    if (!(rate > 0))
        rt::raise(rt::err::InvalidProcedureCall,
                  "No hay tipo de cambio de " + r.Moneda + " para el " + rt::isoDate(date) + ".");
    return rate;
}

// What the receipt's texts resolve to, gathered once and shared by the duplicate search and the
// insert. An id of 0 means that the lookup found nothing; an empty method means that the receipt
// named none. The account may still change inside the transaction, when it is created there.
struct ReceiptValues {
    std::int32_t company = 0;
    std::int32_t customer = 0;
    std::int32_t module = 0;
    std::int32_t account = 0;
    std::optional<std::int32_t> method;
    std::int32_t currency = 0;
    double date = 0;
    double rate = 1;
};

// The live collection already booked from this receipt, 0 when there is none.
std::int32_t bookedCollection(engine::DataLayer& db, const clsXMLCobro& r, const ReceiptValues& b) {
    // Parameters are positional: each clause below that adds a placeholder has to add its value at
    // the same point.
    engine::Params params{rt::Variant(b.company), rt::Variant(b.customer), rt::Variant(b.module)};
    std::string sql =
        "SELECT FinancialOperationID FROM docFinancialOperation WHERE DeletedOn Is Null AND OwnedBusinessEntityID=? "
        "AND BusinessEntityID=? AND ModuleID=? AND DocumentTypeID=" +
        engine::idText(engine::documentType::kCollection) +
        " AND DocRecipientID=" + engine::idText(engine::docRecipient::kCustomer);
    // A receipt without folio is not compared by number, in step with writeCollection, which then
    // leaves that column out.
    if (!r.Folio.empty()) {
        sql += " AND DocumentNumber=?";
        params.emplace_back(r.Folio);
    }
    // A half-open span of one day, so the time of day does not matter: a date value of 45000.75
    // searches from day 45000 up to but not including 45001.
    sql += " AND DateOperation>=? AND DateOperation<?";
    params.emplace_back(rt::isoDate(std::floor(b.date)));
    params.emplace_back(rt::isoDate(std::floor(b.date) + 1));
    if (b.account > 0) {
        sql += " AND FinancialEntityID=?";
        params.emplace_back(b.account);
    }
    // Amounts are floating point and are compared within half a cent: 100.004 matches a stored
    // 100, 100.01 does not. The rate has a much finer tolerance, because a small difference in it
    // is multiplied by the amount.
    sql +=
        " AND DebitCreditCoef=1 AND Abs(Amount-?)<0.005 AND CurrencyID=? AND Abs(FinancialEntityAmount-?)<0.005 AND "
        "Abs(Rate-?)<0.000001 AND Abs(AmountRate-?)<0.005";
    params.insert(params.end(), {rt::Variant(r.Total), rt::Variant(b.currency), rt::Variant(r.Total),
                                 rt::Variant(b.rate), rt::Variant(r.Total * b.rate)});
    if (b.method) {
        sql += " AND PaymentMethodID=?";
        params.emplace_back(*b.method);
    }
    // An empty reference matches only collections without one, so a receipt that has lost its
    // reference is not taken for one booked with it.
    sql += textColumnIs("Reference", r.Referencia, params);
    // When no row matches, the result becomes 0, which the caller reads as not yet booked.
    return engine::toId(db.ExecuteScalar(sql, params));
}

std::int32_t writeCollection(engine::Engine& eng, const clsXMLCobro& r, const ReceiptValues& b) {
    SatColumns row{{"CreatedOn", storedNow()}, {"CreatedBy", rt::Variant(eng.UserID())}};
    if (!r.Folio.empty()) row.emplace_back("DocumentNumber", rt::Variant(r.Folio));
    // Amount and account amount both hold the receipt's total in its own currency, and AmountRate
    // holds it converted: 100 at a rate of 17.5 gives 1750. bookedCollection compares these same
    // columns, so a change to what is stored here needs the same change there.
    row.insert(row.end(), {{"ModuleID", rt::Variant(b.module)},
                           {"DocRecipientID", rt::Variant(kCustomerRecipient)},
                           {"DocumentTypeID", rt::Variant(kCollectionType)},
                           {"OwnedBusinessEntityID", rt::Variant(b.company)},
                           {"BusinessEntityID", rt::Variant(b.customer)},
                           {"DateOperation", engine::GetFormatedDateValue(r.Fecha)},
                           {"FinancialEntityID", rt::Variant(b.account)},
                           {"DebitCreditCoef", rt::Variant(std::int16_t{1})},
                           {"Amount", rt::Variant(r.Total)},
                           {"CurrencyID", rt::Variant(b.currency)},
                           {"FinancialEntityAmount", rt::Variant(r.Total)},
                           {"Rate", rt::Variant(b.rate)},
                           {"AmountRate", rt::Variant(r.Total * b.rate)}});
    // Written only when the receipt named a method, matching the optional clause of the duplicate
    // search.
    if (b.method) row.emplace_back("PaymentMethodID", rt::Variant(*b.method));
    row.emplace_back("Description", rt::Variant("Cobro de '" + r.ReceptorNombre + "'"));
    if (!r.Referencia.empty()) row.emplace_back("Reference", rt::Variant(r.Referencia));
    row.emplace_back("TotalLetter", rt::Variant(eng.GetTotalLetter(r.Total, b.currency)));
    row.emplace_back("RFC", rt::Variant(r.EmisorRFC));
    row.emplace_back("RecipientName", rt::Variant(r.ReceptorNombre));
    return insertSatRow(eng.db(), "docFinancialOperation", row);
}

// One payment per concept whose invoice is known, in concept order; the others are returned.
std::vector<const clsXMLCobroItem*> writeReceiptPayments(engine::Engine& eng, clsXMLCobro& r, std::int32_t operation) {
    // Holds plain pointers into the receipt's concepts, so the list may be used only while the
    // receipt lives; ProcessXML keeps it through its own shared pointer until the message is
    // shown.
    std::vector<const clsXMLCobroItem*> unmatched;
    for (const auto& item : *r.XMLCobroItems()) {
        if (item->DocumentID <= 0) {
            unmatched.push_back(item.get());
            continue;
        }
        // The payment has its own date and rate, taken from the concept and not from the
        // collection: 50 applied at a rate of 20 is stored as 1000 in AmountPaidCurrency.
        insertSatRow(eng.db(), "docDocumentPayment",
                     {{"DocumentID", rt::Variant(item->DocumentID)},
                      {"FinancialOperationID", rt::Variant(operation)},
                      {"DateOperation", engine::GetFormatedDateValue(item->Fecha)},
                      {"Amount", rt::Variant(item->MontoAplicado)},
                      {"Rate", rt::Variant(item->TipoDeCambio)},
                      {"AmountPaidCurrency", rt::Variant(item->MontoAplicado * item->TipoDeCambio)},
                      {"PartialityNumber", textOrNull(item->NumParcialidad)}});
        // Called after the insert so that the invoice's paid figures can take the new payment into
        // account, and before the commit so that both belong to the same unit.
        eng.UpdateDocumentPaidInfo(item->DocumentID);
    }
    return unmatched;
}

// A concept as the messages name it: its series and folio, then its UUID.
std::string conceptName(const clsXMLCobroItem& item) {
    // Series "A" and folio "12" with an empty UUID read "A12 UUID (vacío)"; without series and
    // folio the separating space is dropped too.
    return item.Serie + item.Folio + (item.Serie.empty() && item.Folio.empty() ? "" : " ") + "UUID " +
           (item.UUID.empty() ? "(vacío)" : item.UUID);
}

void tellUnmatchedConcepts(const std::vector<const clsXMLCobroItem*>& unmatched, const std::string& FileName) {
    // Also covers a receipt that was already booked, for which no payments are written and the
    // list stays empty.
    if (unmatched.empty()) return;
    std::string text = "El cobro " + FileName + " no se aplicó a estos conceptos, cuya factura no se encontró:";
    for (const clsXMLCobroItem* item : unmatched) text += kReceiptLineBreak + conceptName(*item);
    ui::MsgBox(text, static_cast<int>(ui::MsgIcon::Exclamation), kBookingTitle);
}

std::string receiptAmount(double amount) { return rt::Format(rt::Variant(amount), "Standard"); }

// A receipt brings positive money and its concepts apply positive amounts that, alone or together,
// stay within it; otherwise nothing of it is booked.
void refuseMoneyBeyondTheReceipt(clsXMLCobro& r, const std::string& FileName) {
    const std::string refused = "El cobro " + FileName + " no se registró: ";
    // Finiteness is tested separately because a value that is not a number would pass the
    // comparison. Below half a cent counts as no money: 0.004 is refused, 0.01 is accepted.
    if (!std::isfinite(r.Total) || r.Total < 0.005)
        rt::raise(rt::err::InvalidProcedureCall,
                  refused + "su total (" + receiptAmount(r.Total) + ") no es un monto positivo.");
    double applied = 0;
    for (const auto& item : *r.XMLCobroItems()) {
        if (!std::isfinite(item->MontoAplicado) || item->MontoAplicado < 0.005)
            rt::raise(rt::err::InvalidProcedureCall, refused + "el concepto " + conceptName(*item) + " aplica " +
                                                         receiptAmount(item->MontoAplicado) +
                                                         ", que no es un monto positivo.");
        // Half a cent of excess is the limit, which absorbs rounding: against a total of 100, an
        // amount of 100.004 passes and 100.01 is refused.
        if (item->MontoAplicado - r.Total >= 0.005)
            rt::raise(rt::err::InvalidProcedureCall,
                      refused + "el concepto " + conceptName(*item) + " aplica " + receiptAmount(item->MontoAplicado) +
                          ", más que el total del cobro (" + receiptAmount(r.Total) + ").");
        applied += item->MontoAplicado;
    }
    // The sum needs its own test, as concepts can pass one by one and still exceed the receipt
    // together: 60 and 50 against 100 add up to 110. Concepts without a known invoice count too,
    // although no payment will be written for them.
    if (applied - r.Total >= 0.005)
        rt::raise(rt::err::InvalidProcedureCall, refused + "sus conceptos aplican " + receiptAmount(applied) +
                                                     ", más que el total del cobro (" + receiptAmount(r.Total) + ").");
}

}  // namespace

ReceiptBooking ProcessXML(clsXMLCobros& receipts, const std::string& FileName) {
    try {
        engine::Engine& eng = model::currentEngine();
        auto& db = eng.db();
        const std::shared_ptr<clsXMLCobro> receipt = receipts.Item(rt::Variant(FileName));
        // Worked out before anything is written, so a failure to form the path stops the booking
        // while there is nothing to undo.
        const std::string file = receiptFilePath(FileName);
        clsXMLCobro& r = *receipt;
        // Comes before the lookups and the question about the account, so the user is not asked
        // about a receipt that will be refused.
        refuseMoneyBeyondTheReceipt(r, FileName);

        ReceiptValues b;
        b.company = eng.OwnedBusinessEntityID();
        b.account = receivingAccount(eng, r);
        // The question is put before the transaction opens, so no transaction stays open while the
        // user decides. Only the answer is kept here; the account itself is created inside the
        // unit, together with the collection that needs it.
        const bool createAccountFirst = b.account == 0 && agreesToCreateReceivingAccount(r);
        // The paying customer is found by the tax id of the receipt's issuer; an unknown one gives
        // 0.
        b.customer = engine::toId(eng.Dlookupvalue("BusinessEntityID", "orgBusinessEntityMainInfo", "OfficialNumber=?",
                                                   {rt::Variant(r.EmisorRFC)}));
        b.module =
            engine::toId(eng.Dlookupvalue("ModuleID", "vwQTVModuleDocumentTypeName",
                                          "DocumentTypeID=" + engine::idText(engine::documentType::kCollection)));
        b.method = receiptPaymentMethod(eng, r);
        b.currency =
            engine::toId(eng.Dlookupvalue("CurrencyID", "engRefCurrency", "IntlSymbol=?", {rt::Variant(r.Moneda)}));
        b.date = rt::CDate(r.Fecha);
        b.rate = receiptRate(eng, r, b.currency, b.date);

        // Stands unless the block below writes a collection.
        ReceiptBooking result = ReceiptBooking::AlreadyBooked;
        std::vector<const clsXMLCobroItem*> unmatched;
        {
            // Account, collection, transfer row and payments form one unit that takes effect with
            // the commit at its end; an exception on the way skips the commit and goes to the
            // handler below.
            engine::Transaction unit(db);
            // Must precede the search and the insert, both of which use the account's id.
            if (createAccountFirst) b.account = createReceivingAccount(eng, r, b.currency);
            if (bookedCollection(db, r, b) == 0) {
                const std::int32_t operation = writeCollection(eng, r, b);
                // The optional is tested before it is read, since a receipt may name no method.
                // The transfer row needs the collection's id and so follows its insert.
                if (b.method && *b.method == kTransferPayment)
                    insertSatRow(db, "docBankTransfer",
                                 {{"FinancialOperationID", rt::Variant(operation)},
                                  {"TrackingNumber", textOrNull(r.CodigoRastreo)},
                                  {"CreatedOn", storedNow()},
                                  {"CreatedBy", rt::Variant(eng.UserID())}});
                unmatched = writeReceiptPayments(eng, r, operation);
                result = ReceiptBooking::Booked;
            }
            // Reached for an already booked receipt as well, so an account created above is kept
            // in that case too.
            unit.commit();
        }
        // Moved only after the commit, so a booking that fails leaves its file where it can be
        // tried again. A receipt found already booked is moved as well, which clears a file left
        // behind when an earlier run committed but did not get to move it.
        engine::MoveToProcesado(file);
        tellUnmatchedConcepts(unmatched, FileName);
        return result;
    } catch (const std::exception& e) {
        // Also catches what is raised after the commit; Failed therefore does not by itself mean
        // that nothing was stored, and a repeated run relies on bookedCollection to recognise the
        // collection.
        ui::tellFailure(rt::describe(e), kBookingTitle);
        return ReceiptBooking::Failed;
    }
}

}  // namespace registration
