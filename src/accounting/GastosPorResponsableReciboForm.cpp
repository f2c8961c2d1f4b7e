/*
 * Stores an expense receipt that has no XML and supplies the rules its dialog works by. The
 * supplier list and the refusal check only read, while save writes up to three things in one
 * transaction: the supplier, the register row and the current user's pending entry. The supplier
 * comes first because its id is handed back to the caller, and the register row precedes the entry
 * because the entry points to it by DocSATID. save does not call refusal, so the caller must have
 * run it on the same answer beforehand.
 */
#include "accounting/GastosPorResponsableReciboForm.h"

#include "accounting/ExpensePaymentMethods.h"
#include "accounting/PendingEntry.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"

namespace accounting {

namespace {

constexpr std::int32_t kReciboNationalCurrencyID = 3;

std::string reciboNow() { return rt::isoDateTime(rt::Now()); }

// The live party named `name` (the first one), or a new one; either way named as typed.
std::int32_t reciboParty(engine::DataLayer& db, const std::string& name) {
    // The ordering makes the lowest id win when several live parties share the name, so repeated
    // saves keep choosing the same one.
    const std::int32_t found = engine::toId(db.ExecuteScalar(
        "SELECT BusinessEntityID FROM orgBusinessEntity WHERE OfficialName=? AND DeletedOn Is Null ORDER BY "
        "BusinessEntityID",
        {rt::Variant(name)}));
    if (found > 0) {
        db.ExecuteNonQuery("UPDATE orgBusinessEntity SET OfficialName=? WHERE BusinessEntityID=?",
                           {rt::Variant(name), rt::Variant(found)});
        return found;
    }
    db.ExecuteNonQuery("INSERT INTO orgBusinessEntity (OfficialName, CreatedOn, CreatedBy) VALUES (?, ?, ?)",
                       {rt::Variant(name), rt::Variant(reciboNow()), rt::Variant(model::engineUserID())});
    // Read directly after the insert, since the supplier row that follows is another insert on the
    // same connection.
    return static_cast<std::int32_t>(db.lastInsertId());
}

// The party's supplier row of the company: an existing one is left as it is (its currency
// included); a new one is in national currency.
void reciboSupplierRow(engine::DataLayer& db, std::int32_t company, std::int32_t party) {
    // Company and party together identify the row: a party that supplies another company still
    // gets a row of its own here.
    const rt::Variant existing = db.ExecuteScalar(
        "SELECT SupplierID FROM orgSupplier WHERE OwnedBusinessEntityID=? AND BusinessEntityID=? AND DeletedOn Is "
        "Null",
        {rt::Variant(company), rt::Variant(party)});
    if (!existing.isNull()) return;
    db.ExecuteNonQuery(
        "INSERT INTO orgSupplier (OwnedBusinessEntityID, BusinessEntityID, CurrencyID, CreatedOn, CreatedBy) VALUES "
        "(?, ?, ?, ?, ?)",
        {rt::Variant(company), rt::Variant(party), rt::Variant(kReciboNationalCurrencyID), rt::Variant(reciboNow()),
         rt::Variant(model::engineUserID())});
}

}  // namespace

std::vector<SupplierChoice> GastosPorResponsableReciboForm::suppliers() {
    engine::DataLayer& db = model::dataLayer();
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT BusinessEntityID, BusinessEntity FROM vwQTVSupplierList WHERE OwnedBusinessEntityID=? ORDER BY "
        "BusinessEntity",
        {rt::Variant(model::currentEngine().OwnedBusinessEntityID())});
    // Checks the recordset before the loop touches it, so a failed query is not taken for an empty
    // supplier list.
    engine::requireOpen(db, rs);
    std::vector<SupplierChoice> out;
    for (; !rs->eof(); rs->MoveNext())
        out.push_back({engine::toId(rs->value("BusinessEntityID")), engine::textOf(rs->value("BusinessEntity"))});
    db.Dispose(rs);
    return out;
}

double GastosPorResponsableReciboForm::amountOf(const std::string& text) {
    double amount = 0;
    // Unreadable text gives 0, the value refusal treats as a missing amount, so both cases end in
    // the same message.
    return engine::readNumber(std::string_view(text), amount) ? amount : 0;
}

std::string GastosPorResponsableReciboForm::refusal(const ReceiptAnswer& answer, Field& field) {
    // Reset first, so a field left from an earlier attempt does not survive a check that passes.
    field = Field::None;
    if (answer.supplier.empty()) {
        field = Field::Supplier;
        return "Tiene que escoger un proveedor en la lista";
    }
    if (amountOf(answer.amountText) == 0) {
        field = Field::Amount;
        return "Tiene que asignar un monto al gasto";
    }
    // The card matters only for methods that need one; for the others an empty card is accepted.
    if (needsCard(answer.method) && !answer.card) {
        field = Field::Card;
        return "Tiene que escoger una tarjeta en la lista";
    }
    return {};
}

std::int32_t GastosPorResponsableReciboForm::save(const ReceiptAnswer& answer, bool createSupplier,
                                                  std::int32_t& businessEntityID) {
    engine::DataLayer& db = model::dataLayer();
    engine::Engine& eng = model::currentEngine();
    const std::int32_t company = eng.OwnedBusinessEntityID();
    const std::int32_t user = model::engineUserID();
    const double amount = amountOf(answer.amountText);
    const std::string fecha = rt::isoDateTime(answer.fecha.toDouble());
    engine::Transaction transaction(db);
    // Stays 0 when no supplier is created, even if the typed name belongs to a known party.
    businessEntityID = 0;
    if (createSupplier) {
        businessEntityID = reciboParty(db, answer.supplier);
        reciboSupplierRow(db, company, businessEntityID);
    }
    // The receipt carries no tax breakdown, so Total and SubTotal take the same amount: 250 is
    // stored as 250 in both. The rate is fixed at 1 to agree with 'MXN'.
    db.ExecuteNonQuery(
        "INSERT INTO docDocumentCFDiSAT (OwnedBusinessEntityID, RFCReceptor, RFCEmisor, RazonSocial, FechaEmision, "
        "Total, SubTotal, IVAReconstituida, Status, CreatedOn, TipoCambio, Moneda) VALUES (?, ?, ?, ?, ?, ?, ?, -1, "
        "'Vigente', ?, 1, 'MXN')",
        {rt::Variant(company),
         db.DLookup("OfficialNumber", "orgBusinessEntityMainInfo", "BusinessEntityID=?", {rt::Variant(company)}),
         rt::Variant(std::string(issuerTaxId(answer.foreign))), rt::Variant(answer.supplier), rt::Variant(fecha),
         rt::Variant(amount), rt::Variant(amount), rt::Variant(reciboNow())});
    // Must be taken before entry.insert runs, because that is the next insert on this connection.
    const auto docSAT = static_cast<std::int32_t>(db.lastInsertId());
    PendingEntry entry;
    entry.DocSATID = docSAT;
    entry.UserID = user;
    entry.FechaPago = fecha;
    entry.MontoPagado = amount;
    entry.MetodoDePagoID = answer.method;
    // Method 1 drops a card the answer may still carry: with method 1 and card 7 the entry has no
    // FinancialEntityID, with another method it gets 7.
    if (answer.method != 1 && answer.card) entry.FinancialEntityID = *answer.card;
    entry.TipoDeCambio = 1;
    entry.Referencia = answer.referencia;
    entry.insert(db);
    // Comes after the last write, so an exception from any earlier statement skips it.
    transaction.commit();
    return docSAT;
}

}  // namespace accounting
