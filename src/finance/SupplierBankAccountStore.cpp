/*
 * Reads and writes a supplier's bank account together with the business entity that stands for its
 * bank. Loading also fills in a missing bank code or RFC and stores what it found, so a read can
 * change the table. Saving settles the bank's entity first, then its official number, and last the
 * account row that points to it, all in one transaction. The remaining methods supply a default
 * currency, the query for a bank's legal names and an entity's official number.
 */
#include "finance/SupplierBankAccountStore.h"

#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"

namespace finance {

namespace {

std::string accountTextOf(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }
rt::Variant accountNullWhenEmpty(const std::string& s) { return s.empty() ? rt::Variant::null() : rt::Variant(s); }
bool accountRowExists(engine::DataLayer& db, const std::string& sql, std::int32_t id) {
    const rt::Variant found = db.ExecuteScalar(sql, {rt::Variant(id)});
    return !found.isNull() && !found.isEmpty();
}

}  // namespace

// Gives the currency stored on the account, or 3 when the id is below 1 or the lookup yields 0: an
// account with CurrencyID 1 gives 1, a new one with id 0 gives 3.
std::int32_t SupplierBankAccountStore::defaultCurrency(std::int32_t financialEntityID) {
    std::int32_t currency = 0;
    if (financialEntityID >= 1)
        currency = engine::toId(model::currentEngine().Dlookupvalue(
            "CurrencyID", "orgFinancialEntity", "FinancialEntityID=?", {rt::Variant(financialEntityID)}));
    return currency == 0 ? 3 : currency;
}

// Returns nullopt when the account has no row. Otherwise the fields are copied out and the
// recordset is disposed of before the repairs run their own statements on the same table.
std::optional<SupplierBankAccountStore::Shown> SupplierBankAccountStore::loadWithRepairs(std::int32_t id) {
    engine::DataLayer& db = model::dataLayer();
    engine::Engine& eng = model::currentEngine();
    auto rs = db.GetRecordset("SELECT * FROM orgFinancialEntity WHERE FinancialEntityID=?", {rt::Variant(id)});
    if (rs->eof()) {
        db.Dispose(rs);
        return std::nullopt;
    }
    // Kept as a Variant because the repair below must tell a null code from a stored 0, which toId
    // would blur.
    const rt::Variant bankCode = rs->value("BankCode");
    const std::string bankName = accountTextOf(rs->value("BankName"));
    std::string rfc = accountTextOf(rs->value("RFCBank"));
    Shown shown;
    shown.bankEntityID = engine::toId(rs->value("FinancialBusinessEntityID"));
    shown.name = accountTextOf(rs->value("FinancialEntityName"));
    shown.clabe = accountTextOf(rs->value("CLABE"));
    shown.number = accountTextOf(rs->value("FinancialEntityNumber"));
    shown.bankCode = engine::toId(bankCode);
    db.Dispose(rs);

    // Only a null code with a known bank name is repaired. Whatever id the lookup gives is stored,
    // so the column is no longer null and the next load skips this step.
    if (bankCode.isNull() && !bankName.empty()) {
        shown.bankCode = engine::toId(eng.Dlookupvalue("ID", "vwcboBankName", "Name=?", {rt::Variant(bankName)}));
        db.ExecuteNonQuery("UPDATE orgFinancialEntity SET BankCode=? WHERE FinancialEntityID=?",
                           {rt::Variant(shown.bankCode), rt::Variant(id)});
    }
    // Takes the official number of the bank's entity. When there is none the column gets null, so
    // the search is repeated at each load until a number exists.
    if (rfc.empty()) {
        const rt::Variant found = db.DLookup("OfficialNumber", "orgBusinessEntityMainInfo", "BusinessEntityID=?",
                                             {rt::Variant(shown.bankEntityID)});
        db.ExecuteNonQuery("UPDATE orgFinancialEntity SET RFCBank=? WHERE FinancialEntityID=?",
                           {found.isEmpty() ? rt::Variant::null() : found, rt::Variant(id)});
        rfc = accountTextOf(found);
    }
    shown.rfc = rfc;
    return shown;
}

// The first parameter is the bank code and the second the entity that owns the accounts. Grouping
// returns each legal name entity once, however many of the owner's accounts use it.
std::string SupplierBankAccountStore::legalNamesQuery() {
    return "SELECT orgBusinessEntity.BusinessEntityID, orgBusinessEntity.OfficialName"
           " FROM orgFinancialEntity INNER JOIN orgBusinessEntity ON orgFinancialEntity.FinancialBusinessEntityID = "
           "orgBusinessEntity.BusinessEntityID"
           " Where orgBusinessEntity.DeletedOn Is Null And orgFinancialEntity.BankCode = ?"
           " AND orgFinancialEntity.BusinessEntityID = ?"
           " GROUP BY orgBusinessEntity.BusinessEntityID, orgBusinessEntity.OfficialName"
           " ORDER BY orgBusinessEntity.OfficialName";
}

std::string SupplierBankAccountStore::officialNumber(std::int32_t businessEntityID) {
    return accountTextOf(model::dataLayer().DLookup("OfficialNumber", "orgBusinessEntityMainInfo", "BusinessEntityID=?",
                                                    {rt::Variant(businessEntityID)}));
}

// Returns the id of the account row, which differs from the one passed in when a new row had to be
// inserted. An exception before the commit leaves neither a new bank nor a changed account behind.
std::int32_t SupplierBankAccountStore::save(const Values& v) {
    engine::DataLayer& db = model::dataLayer();
    const std::int32_t user = model::currentEngine().UserID();
    engine::Transaction tx(db);

    // The bank's business entity: the chosen entry, else a live bank of exactly that name (only
    // banks: a customer or supplier of the same name is never turned into one), else a new one.
    std::int32_t bankEntity = 0;
    // A chosen id whose row is gone leaves bankEntity at 0, which leads to the insert below
    // without a search by name.
    if (v.legalNameEntityID > 0) {
        if (accountRowExists(db, "SELECT BusinessEntityID FROM orgBusinessEntity WHERE BusinessEntityID=?",
                             v.legalNameEntityID))
            bankEntity = v.legalNameEntityID;
    } else {
        // When several live banks share the name, the order makes the lowest id win.
        bankEntity = engine::toId(db.ExecuteScalar(
            "SELECT BusinessEntityID FROM orgBusinessEntity WHERE DeletedOn Is Null AND BusinessEntityTypeID = 1 AND "
            "OfficialName = ? ORDER BY BusinessEntityID",
            {rt::Variant(v.legalName)}));
    }
    // The entity itself is renamed to the typed legal name, so other accounts linked to it show
    // the new name too.
    if (bankEntity > 0) {
        db.ExecuteNonQuery(
            "UPDATE orgBusinessEntity SET BusinessEntityTypeID = 1, OfficialName = ? WHERE BusinessEntityID = ?",
            {rt::Variant(v.legalName), rt::Variant(bankEntity)});
    } else {
        db.ExecuteNonQuery(
            "INSERT INTO orgBusinessEntity (BusinessEntityTypeID, OfficialName, CreatedOn, CreatedBy) VALUES (1, ?, ?, "
            "?)",
            {rt::Variant(v.legalName), rt::Variant(rt::Format(rt::Variant::date(rt::Now()), "YYYY-MM-DD HH:NN")),
             rt::Variant(user)});
        // Read right after its own insert, before the later inserts of this save change the last
        // id.
        bankEntity = static_cast<std::int32_t>(db.lastInsertId());
    }

    // An empty RFC leaves the bank's official number as it was, while the account's own RFCBank is
    // set to null further down.
    if (!v.rfc.empty()) {
        const int changed =
            db.ExecuteNonQuery("UPDATE orgBusinessEntityMainInfo SET OfficialNumber = ? WHERE BusinessEntityID = ?",
                               {rt::Variant(v.rfc), rt::Variant(bankEntity)});
        // The insert runs only if the update touched no row, that is, for a bank without main info
        // yet.
        if (changed == 0)
            db.ExecuteNonQuery("INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (?, ?)",
                               {rt::Variant(bankEntity), rt::Variant(v.rfc)});
    }

    // Ten values shared by both statements, in the order of their placeholders.
    // FinancialEntityTypeID is a literal 1 in the SQL and has no entry here. The update appends
    // the id as the eleventh; the insert appends the creation date and user as eleventh and
    // twelfth. A new column must go into this list and both statements at the same position.
    const engine::Params columns{rt::Variant(v.name),
                                 accountNullWhenEmpty(v.clabe),
                                 accountNullWhenEmpty(v.number),
                                 rt::Variant(v.businessEntityID),
                                 rt::Variant(bankEntity),
                                 rt::Variant(v.contactID),
                                 rt::Variant(v.currencyID),
                                 rt::Variant(v.bankCode),
                                 rt::Variant(v.bankName),
                                 accountNullWhenEmpty(v.rfc)};
    std::int32_t id = v.financialEntityID;
    // An id that no longer has a row is treated as a new account and gets a fresh id.
    if (id > 0 &&
        accountRowExists(db, "SELECT FinancialEntityID FROM orgFinancialEntity WHERE FinancialEntityID=?", id)) {
        engine::Params p = columns;
        p.push_back(rt::Variant(id));
        db.ExecuteNonQuery(
            "UPDATE orgFinancialEntity SET FinancialEntityName = ?, CLABE = ?, FinancialEntityNumber = ?, "
            "BusinessEntityID = ?, FinancialBusinessEntityID = ?, ContactID = ?, FinancialEntityTypeID = 1, "
            "CurrencyID = ?, BankCode = ?, BankName = ?, RFCBank = ? WHERE FinancialEntityID = ?",
            p);
    } else {
        engine::Params p = columns;
        p.push_back(rt::Variant(rt::isoDateTime(rt::Now())));
        p.push_back(rt::Variant(user));
        db.ExecuteNonQuery(
            "INSERT INTO orgFinancialEntity (FinancialEntityName, CLABE, FinancialEntityNumber, BusinessEntityID, "
            "FinancialBusinessEntityID, ContactID, FinancialEntityTypeID, CurrencyID, BankCode, BankName, RFCBank, "
            "CreatedOn, CreatedBy) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)",
            p);
        id = static_cast<std::int32_t>(db.lastInsertId());
    }
    tx.commit();
    return id;
}

}  // namespace finance
