/*
 * Turns an opening balance into a party, one document header and one line. The party comes first,
 * because its id goes into the header; the header's key is reserved next, because the line refers
 * to it. Tax type, rate and amounts are worked out once and shared by header and line, so the two
 * agree. No transaction is opened here, so undoing a half-written document rests with the
 * caller's.
 */
#include "finance/CreateSaldoInicialDocument.h"

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"

namespace finance {

namespace {

rt::Variant saldoInicialNow() { return rt::Variant(rt::isoDateTime(rt::Now())); }

}  // namespace

// Looks the RFC up first and inserts only on a miss, so a second call with the same RFC finds the
// party the first one made. The name is used only for a new party; an existing one keeps its own.
std::int32_t GetBusinessEntityIDByRFC(engine::Engine& eng, const std::string& RFC, const std::string& name) {
    engine::DataLayer& db = eng.db();
    // Only live parties count: an RFC found solely on a deleted party leads to a new one.
    const std::int32_t found = engine::toId(eng.Dlookupvalue("BusinessEntityID", "vwQTVBusinessEntityList",
                                                             "Deleted=0 AND OfficialNumber=?", {rt::Variant(RFC)}));
    if (found != 0) return found;
    const rt::Variant now = saldoInicialNow();
    // The key is reserved before any insert because all three rows below carry it.
    const std::int32_t id = db.reserveKey("orgBusinessEntity");
    db.ExecuteNonQuery(
        "INSERT INTO orgBusinessEntity (BusinessEntityID, BusinessEntityTypeID, OfficialName, CreatedOn, CreatedBy) "
        "VALUES (?, 1, ?, ?, ?)",
        {rt::Variant(id), rt::Variant(name.empty() ? std::string("NO ESPECIFICADA") : name), now,
         rt::Variant(eng.UserID())});
    db.ExecuteNonQuery("INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (?, ?)",
                       {rt::Variant(id), rt::Variant(RFC)});
    db.ExecuteNonQuery(
        "INSERT INTO orgIdentificationKey (BusinessEntityID, IdentificationValue, IdentificationTypeID, "
        "IdentificationName, IsMainIdentification, CreatedOn, CreatedBy) VALUES (?, ?, 1, 'R.F.C.', -1, ?, ?)",
        {rt::Variant(id), rt::Variant(RFC), now, rt::Variant(eng.UserID())});
    return id;
}

std::int32_t CreateSaldoInicialDocument(engine::Engine& eng, const OpeningBalanceModules& modules, int kind,
                                        double amount, const std::string& RFC, const std::string& name,
                                        const std::string& date) {
    // Checked before the party lookup, which may insert, so a refused call leaves no party behind.
    if (RFC.empty() || amount < 0.005) return 0;
    engine::DataLayer& db = eng.db();
    const std::int32_t party = GetBusinessEntityIDByRFC(eng, RFC, name);
    const OpeningBalanceModules::Module& module = modules.documentsOf(kind);

    const std::int32_t taxType = engine::toId(eng.Dlookupvalue("TaxTypeID", "engTaxType", "DefaultTax<>0"));
    const double rate =
        engine::toNumber(eng.Dlookupvalue("IVA_Perc", "vwQTVTaxPerc", "TaxTypeID=?", {rt::Variant(taxType)}));
    // The amount carries its tax: the tax is what lies above the amount without it. Stored at
    // cents, the balance being the whole total.
    const double total = engine::roundValue(amount, 2);
    // At a rate of 0.16 a total of 100 gives 100 - 86.2069 = 13.79 of tax. The subtotal is then
    // taken by subtraction, 86.21, so that subtotal and tax add up to the total exactly.
    const double tax = engine::roundValue(total - total / (1 + rate), 2);
    const double subTotal = engine::roundValue(total - tax, 2);

    const rt::Variant dateDocument = date.empty() ? saldoInicialNow() : engine::GetFormatedDateValue(rt::Variant(date));
    const std::int32_t documentID = db.reserveKey("docDocument");
    db.ExecuteNonQuery(
        "INSERT INTO docDocument (DocumentID, OwnedBusinessEntityID, BusinessEntityID, ModuleID, DocumentTypeID, "
        "DocRecipientID, "
        "DateDocument, Rate, CurrencyID, Total, TotalTax, SubTotal, SubTotalWithDiscount, TotalLetter, Balance, "
        "StatusPaidID, CreatedOn, CreatedBy) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 3, ?, ?, ?, ?, ?, ?, 3, ?, ?)",
        {rt::Variant(documentID), rt::Variant(eng.OwnedBusinessEntityID()), rt::Variant(party),
         rt::Variant(module.ModuleID), rt::Variant(module.DocumentTypeID), rt::Variant(module.DocRecipientID),
         dateDocument, rt::Variant(total), rt::Variant(tax), rt::Variant(subTotal), rt::Variant(subTotal),
         rt::Variant(eng.GetTotalLetter(total, 3)), rt::Variant(total), saldoInicialNow(), rt::Variant(eng.UserID())});
    // The line carries the amount before tax; with a quantity of 1 its unit price and total both
    // equal the header's SubTotal.
    db.ExecuteNonQuery(
        "INSERT INTO docDocumentItem (DocumentID, Quantity, Description, TaxTypeID, TaxPerc, UnitPrice, Total, "
        "LineNumber) VALUES (?, 1, 'Saldo Inicial', ?, ?, ?, ?, 1)",
        {rt::Variant(documentID), rt::Variant(taxType), rt::Variant(rate), rt::Variant(subTotal),
         rt::Variant(subTotal)});
    return documentID;
}

}  // namespace finance
