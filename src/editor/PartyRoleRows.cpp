/*
 * Turns the choice of a party into a role row in the database and into the editor state that hangs
 * on it. apply picks the branch by recipient kind, and roleRow then looks for a live row, offers
 * to revive a deleted one, or has createRow insert one. Only after a row is settled are the ids
 * written to the shared state, because the tax default and the forms of payment read the party id
 * from there. Controls are reached through the optional callbacks, each tested before it is
 * called. A declined reactivation stops the step before any defaults are applied.
 */
#include "editor/PartyRoleRows.h"

#include "model/DocumentKinds.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"

namespace editor {

namespace {

// One line per recipient kind that has a role row. The table and column names are concatenated
// into SQL text, so they must stay constants from this table; ids go in as bound parameters.
struct RoleKind {
    std::int32_t recipient;
    const char* table;
    const char* key;
    // The two placeholders are filled by position, so a new kind must name the company's column
    // first. For an employee the company is BusinessEntityID and the party is ContactID; for a
    // customer the party is BusinessEntityID.
    const char* link;  // the company's id, then the party's, bound in this order
    const char* question;
};

// The array is static, so the returned pointer stays valid after the call. A null result means the
// kind has no role row, which hasRoleRow and roleRow both rely on.
const RoleKind* roleKindOf(std::int32_t docRecipient) {
    static const RoleKind kinds[] = {
        {1, "orgCustomer", "CustomerID", "OwnedBusinessEntityID = ? AND BusinessEntityID=?",
         "Esta empresa ya existe como cliente en la base de datos pero ha sido borrado. Desea reactivarlo?"},
        {2, "orgSupplier", "SupplierID", "OwnedBusinessEntityID = ? AND BusinessEntityID=?",
         "Esta empresa ya existe como proveedor en la base de datos pero ha sido borrado. Desea reactivarlo?"},
        {7, "orgEmployee", "EmployeeID", "BusinessEntityID = ? AND ContactID=?",
         "Este empleado ya existe en la base de datos pero ha sido borrado. Desea reactivarlo?"},
        {9, "orgFinancialEntity", "FinancialEntityID", "BusinessEntityID = ? AND FinancialBusinessEntityID=?",
         "Esta empresa ya existe como acreedor en la base de datos pero ha sido borrado. Desea reactivarla?"},
        {10, "orgFinancialEntity", "FinancialEntityID", "BusinessEntityID = ? AND FinancialBusinessEntityID=?",
         "Esta empresa ya existe como deudor en la base de datos pero ha sido borrado. Desea reactivarla?"},
    };
    for (const RoleKind& k : kinds)
        if (k.recipient == docRecipient) return &k;
    return nullptr;
}

// Reduces a lookup result to an id. Callers treat only values above 0 as a row that was found.
std::int32_t roleIdOf(const rt::Variant& v) { return engine::toId(engine::getValue(v)); }

// The currency of the party's country (by its international symbol), 0 when there is none.
std::int32_t countryCurrency(engine::DataLayer& db, std::int32_t party) {
    return roleIdOf(db.ExecuteScalar(
        "SELECT engRefCurrency.CurrencyID FROM (orgBusinessEntity INNER JOIN engRefCountry ON "
        "orgBusinessEntity.CountryID = engRefCountry.CountryID) INNER JOIN engRefCurrency ON "
        "engRefCountry.CountryCurrency = engRefCurrency.IntlSymbol WHERE orgBusinessEntity.BusinessEntityID=?",
        {rt::Variant(party)}));
}

}  // namespace

bool PartyRoleRows::hasRoleRow(std::int32_t docRecipient) { return roleKindOf(docRecipient) != nullptr; }

// Declined with id 0 is also the answer for a kind without a role row, so callers must look at the
// outcome before they use the id.
RoleRow PartyRoleRows::roleRow(std::int32_t docRecipient, std::int32_t party, const std::string& partyName) {
    const RoleKind* kind = roleKindOf(docRecipient);
    if (!kind) return {RoleRowOutcome::Declined, 0};
    const engine::Params link{rt::Variant(eng_.OwnedBusinessEntityID()), rt::Variant(party)};
    // The live row is sought first. The second lookup has no DeletedOn condition, so it can only
    // be read as "deleted" because this one has already returned when a live row exists.
    if (const std::int32_t active =
            roleIdOf(eng_.DLookup(kind->key, kind->table, std::string("DeletedOn Is Null AND ") + kind->link, link));
        active > 0)
        return {RoleRowOutcome::Found, active};
    if (const std::int32_t deleted = roleIdOf(eng_.DLookup(kind->key, kind->table, kind->link, link)); deleted > 0) {
        // Without an ask callback the answer counts as No, so a deleted row is never revived
        // unasked.
        if (!editor_.ask || !editor_.ask(kind->question)) {
            if (editor_.clearPartyText) editor_.clearPartyText();
            // Drops the id of this kind that an earlier choice may have left in the state, so that
            // it does not stand beside the emptied party text. Ids of the other kinds are kept.
            switch (docRecipient) {
                case model::Recipient::Customer:
                    state_.CustomerID = 0;
                    break;
                case model::Recipient::Supplier:
                    state_.SupplierID = 0;
                    break;
                case model::Recipient::Employee:
                    state_.EmployeeID = 0;
                    break;
                // Only kinds 9 and 10 get here, since roleKindOf has already turned away kinds
                // outside its table; both use FinancialEntityID.
                default:
                    state_.FinancialEntityID = 0;
                    break;
            }
            return {RoleRowOutcome::Declined, 0};
        }
        // Revives the same row instead of inserting another, so its id and its other columns, such
        // as the tax type, are kept. That is why callers read stored defaults for a reactivated
        // row just as for a found one.
        eng_.db().ExecuteNonQuery(
            std::string("UPDATE ") + kind->table + " SET DeletedOn=null , DeletedBy=0 WHERE " + kind->key + "=?",
            {rt::Variant(deleted)});
        return {RoleRowOutcome::Reactivated, deleted};
    }
    return {RoleRowOutcome::Created, createRow(docRecipient, party, partyName)};
}

// Inserts without looking for an existing row; roleRow has to rule out both a live and a deleted
// one first, or the party would get a second row.
std::int32_t PartyRoleRows::createRow(std::int32_t docRecipient, std::int32_t party, const std::string& partyName) {
    engine::DataLayer& db = eng_.db();
    const rt::Variant company(eng_.OwnedBusinessEntityID());
    const rt::Variant created(rt::isoDateTime(rt::Now()));
    const rt::Variant user(eng_.UserID());
    switch (docRecipient) {
        case model::Recipient::Customer: {
            const std::int32_t type = roleIdOf(eng_.DLookup("CustomerTypeID", "orgCustomerType", "CustomerTypeID>0"));
            std::int32_t currency = countryCurrency(db, party);
            // A party whose country yields no currency takes the company's, which also makes it a
            // base-currency customer below.
            if (currency == 0) currency = eng_.CurrencyID();
            // The currency decides the tax. With company currency 1, a party currency of 0 becomes
            // 1 and gets the default tax type, while a party currency of 2 gets the type named
            // 'IVA N/A' or 'IVA Exento'.
            const bool base = currency == eng_.CurrencyID();
            const std::int32_t tax = roleIdOf(
                eng_.Dlookupvalue("TaxTypeID", "engTaxType",
                                  base ? "DefaultTax<>0" : "TaxTypeName='IVA N/A' or TaxTypeName='IVA Exento'"));
            db.ExecuteNonQuery(
                "INSERT INTO orgCustomer (OwnedBusinessEntityID, BusinessEntityID, CustomerTypeID, "
                "CurrencyID, TaxTypeID, CreatedOn, CreatedBy) VALUES (?, ?, ?, ?, ?, ?, ?)",
                {company, rt::Variant(party), rt::Variant(type), rt::Variant(currency), rt::Variant(tax), created,
                 user});
            break;
        }
        case model::Recipient::Supplier:
            db.ExecuteNonQuery(
                "INSERT INTO orgSupplier (OwnedBusinessEntityID, BusinessEntityID, CreatedOn, CreatedBy) "
                "VALUES (?, ?, ?, ?)",
                {company, rt::Variant(party), created, user});
            break;
        case model::Recipient::Employee:
            db.ExecuteNonQuery(
                "INSERT INTO orgEmployee (BusinessEntityID, ContactID, CreatedOn, CreatedBy) VALUES (?, ?, "
                "?, ?)",
                {company, rt::Variant(party), created, user});
            break;
        // Creditor and debtor share one table and are told apart by FinancialEntityTypeID: 6 for a
        // creditor, 7 for a debtor. Only a creditor gets a period type (1); a debtor's is stored
        // as null. This is the one branch that stores partyName.
        default: {
            const bool creditor = docRecipient == model::Recipient::Creditor;
            db.ExecuteNonQuery(
                "INSERT INTO orgFinancialEntity (BusinessEntityID, FinancialBusinessEntityID, "
                "FinancialEntityTypeID, AcreedorPeriodTypeID, CurrencyID, FinancialEntityName, CreatedOn, "
                "CreatedBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {company, rt::Variant(party), rt::Variant(creditor ? 6 : 7),
                 creditor ? rt::Variant(1) : rt::Variant::null(), rt::Variant(eng_.CurrencyID()),
                 rt::Variant(partyName), created, user});
            break;
        }
    }
    // Must directly follow the insert on the same data layer, because another insert in between
    // would change the id returned.
    return static_cast<std::int32_t>(db.lastInsertId());
}

// In each branch a declined row returns false before that branch writes its ids. Kinds without a
// role row return true and leave the state as it is.
bool PartyRoleRows::apply(std::int32_t docRecipient, std::int32_t party, const std::string& partyName,
                          const PartyRoleWindow& window) {
    switch (docRecipient) {
        case model::Recipient::Customer:
            return applyCustomer(party, partyName, window);
        case model::Recipient::Supplier: {
            const RoleRow row = roleRow(2, party, partyName);
            if (row.outcome == RoleRowOutcome::Declined) return false;
            // Set before applyTaxDefault, which finds the party's country through this field.
            state_.PartyBusinessEntityID = party;
            state_.SupplierID = row.id;
            // A supplier row just created carries no tax type or other defaults, as createRow
            // fills only the link and the creation stamp, so there is nothing to read back.
            if (row.outcome != RoleRowOutcome::Created) {
                applyTaxDefault(
                    roleIdOf(eng_.DLookup("TaxTypeID", "orgSupplier", "SupplierID=?", {rt::Variant(row.id)})), false);
                if (editor_.loadBusinessEntityDefaults) editor_.loadBusinessEntityDefaults();
            }
            if (editor_.reloadSupplierProducts) editor_.reloadSupplierProducts(state_.SupplierID);
            return true;
        }
        case model::Recipient::Employee: {
            const RoleRow row = roleRow(7, party, partyName);
            if (row.outcome == RoleRowOutcome::Declined) return false;
            state_.EmployeeID = row.id;
            return true;
        }
        case model::Recipient::Creditor:
        case model::Recipient::Debtor: {
            const RoleRow row = roleRow(docRecipient, party, partyName);
            if (row.outcome == RoleRowOutcome::Declined) return false;
            state_.PartyBusinessEntityID = party;
            state_.FinancialEntityID = row.id;
            return true;
        }
        default:
            return true;
    }
}

// The order matters: the ids come first because the later lookups use them, and the black-list
// check follows the defaults because it may take the customer away again.
bool PartyRoleRows::applyCustomer(std::int32_t party, const std::string& partyName, const PartyRoleWindow& window) {
    const RoleRow row = roleRow(1, party, partyName);
    if (row.outcome == RoleRowOutcome::Declined) return false;
    state_.PartyBusinessEntityID = party;
    // A customer may also be an employee. The field is overwritten each time, so an employee id
    // from the previous party does not linger.
    state_.EmployeeID = roleIdOf(
        eng_.DLookup("EmployeeID", "orgEmployee", "DeletedOn is null AND BusinessEntityID=?", {rt::Variant(party)}));
    state_.CustomerID = row.id;
    const rt::Variant customer(row.id);
    // createRow stores no zone, so only a found or reactivated row can have one to select.
    if (row.outcome != RoleRowOutcome::Created) {
        const std::int32_t zone = roleIdOf(eng_.DLookup("ZoneID", "orgCustomer", "CustomerID=?", {customer}));
        if (zone > 0 && editor_.selectZone) editor_.selectZone(zone);
    }
    // Runs for a created row too, unlike for a supplier, because createRow gives a new customer a
    // tax type.
    applyTaxDefault(roleIdOf(eng_.DLookup("TaxTypeID", "orgCustomer", "CustomerID=?", {customer})), true);
    if (editor_.selectSalesRep)
        editor_.selectSalesRep(roleIdOf(eng_.DLookup("SalesRepContactID", "OrgCustomer", "CustomerID=?", {customer})));
    if (editor_.loadBusinessEntityDefaults) editor_.loadBusinessEntityDefaults();
    // The limit is checked only when the window asks for it. The result decides just whether a
    // message appears; its text depends on CreditLimitValidationID, and the customer stays
    // selected in both cases.
    if (window.VerifyCreditLimit &&
        !eng_.VerifyCreditLimit(state_.CustomerID, window.ModuleID, window.CreditLimitCoef, 0.0) && editor_.inform)
        editor_.inform(window.CreditLimitValidationID == 1
                           ? "El cliente ha excedido el límite de crédito"
                           : "No puede crear el documento porque el cliente ha excedido el límite de crédito",
                       "Documento");
    // The black list is consulted only while the window's ID is 0. A listed customer gives a
    // notice and stays; a blocked one is deselected and both ids return to 0, even if there is no
    // inform callback.
    if (window.ID == 0) {
        const std::int32_t status = roleIdOf(
            eng_.DLookup("BlackListStatusID", "OrgCustomer", "CustomerID=?", {rt::Variant(state_.CustomerID)}));
        if (status == engine::blackListStatus::kListed && editor_.inform) {
            editor_.inform("Este cliente está en lista negra", "Aviso");
        } else if (status == engine::blackListStatus::kBlocked) {
            if (editor_.inform) editor_.inform("Este cliente está en lista negra y está bloqueado", "Bloqueo");
            if (editor_.removePartySelection) editor_.removePartySelection();
            state_.CustomerID = 0;
            state_.PartyBusinessEntityID = 0;
        }
    }
    if (editor_.cfdiTabShown && editor_.cfdiTabShown()) {
        // Loading comes before the callback, because the lists it refreshes follow the codes
        // written here.
        loadFormsOfPayment();
        if (editor_.applyFormsOfPayment) editor_.applyFormsOfPayment();
    }
    return true;
}

// When the party's country equals the company's, the catalogue's default tax wins and the role
// row's own type is ignored. For another country the role's type is used; if that is 0, a customer
// falls back to the foreigner default while a supplier keeps 0.
std::int32_t PartyRoleRows::applyTaxDefault(std::int32_t roleTaxTypeID, bool customer) {
    const std::int32_t country = roleIdOf(eng_.DLookup("CountryID", "orgBusinessEntity", "BusinessEntityID=?",
                                                       {rt::Variant(state_.PartyBusinessEntityID)}));
    std::int32_t tax = 0;
    if (eng_.CountryID() != country) {
        tax = roleTaxTypeID;
        if (customer && tax == 0) tax = roleIdOf(eng_.DLookup("TaxTypeID", "engTaxType", "ForeignerDefaultTax=-1"));
    } else {
        tax = roleIdOf(eng_.DLookup("TaxTypeID", "engTaxType", "DefaultTax=-1"));
    }
    // The grid is told only of a real change, so choosing a second party with the same tax does
    // not set its defaults again.
    if (tax != state_.DefaultTaxTypeID) {
        state_.DefaultTaxTypeID = tax;
        if (editor_.setDefaultTax) editor_.setDefaultTax(tax);
    }
    return tax;
}

void PartyRoleRows::loadFormsOfPayment() {
    // Emptied before the query, since formOfPaymentCodes only fills slots. Otherwise a party
    // without a default account would keep the previous party's accounts.
    for (std::string& account : state_.BankAccountByFormOfPayment) account.clear();
    state_.FormOfPaymentCodes.clear();
    engine::DataLayer& db = eng_.db();
    const engine::RecordsetRef rs = db.GetRecordset(
        "SELECT * FROM orgFinancialEntity WHERE DeletedOn is Null AND BusinessEntityID=? AND IsDefault<>0",
        {rt::Variant(state_.PartyBusinessEntityID)});
    // The recordset must be disposed on both paths, so an error is caught, the recordset released
    // and the error passed on.
    try {
        engine::requireOpen(db, rs);
        // Only the first default account is read, even if the query returns several.
        if (!rs->eof())
            state_.FormOfPaymentCodes =
                formOfPaymentCodes(engine::textOf(rs->value("PaymentMethod")),
                                   engine::textOf(rs->value("FinancialEntityID")), state_.BankAccountByFormOfPayment);
    } catch (...) {
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
}

std::string formOfPaymentCodes(std::string_view paymentMethod, const std::string& accountID,
                               std::array<std::string, 100>& accounts) {
    std::string codes;
    std::size_t start = 0;
    // The test includes the size itself so that an empty text or a trailing comma gives one last
    // empty part. For "3,28" start goes 0, 2, 5, and 5 is past the size of 4, which ends the loop.
    while (start <= paymentMethod.size()) {
        std::size_t end = paymentMethod.find(',', start);
        if (end == std::string_view::npos) end = paymentMethod.size();
        std::string_view part = paymentMethod.substr(start, end - start);
        start = end + 1;
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        // An empty part (a trailing comma) or one that is not a whole number is no code.
        if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string_view::npos) continue;
        // Cannot overflow: the check above lets through nine digits at most, and 999999999 fits a
        // 32-bit int.
        const int code = std::stoi(std::string(part));
        // The code becomes an index into the 100 slots, so 99 is the last one accepted.
        if (code >= 100) continue;
        accounts[static_cast<std::size_t>(code)] = accountID;
        if (!codes.empty()) codes += ",";
        // Pads to two digits from the number, not the text, so "3" and "003" both give "03". A
        // repeated code is listed again but fills the same slot.
        codes += (code < 10 ? "0" : "") + std::to_string(code);
    }
    return codes;
}

}  // namespace editor
