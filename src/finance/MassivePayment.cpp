/*
 * Turns a selection of documents into one prefilled operation window. MassivePayment parses the
 * ids, matches the module's recipient against a table of kinds, totals the balances through
 * massiveBalances and passes the result to the library object property by property before opening
 * its form. The chosen kind fixes the sign, the title and the module of the new operation. The
 * title outlives the call, so a later empty selection is still warned about under it.
 */
#include "finance/MassivePayment.h"

#include <exception>

#include "host/IdList.h"
#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/modules/FinancialOperationsLibrary.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

namespace finance {

namespace {

constexpr const char* kMassiveFailureTitle = "Pago masivo";

// Ties a recipient to the sign and title of its operation and to the document type whose module
// the window is opened for.
struct MassiveKind {
    int docRecipient;
    std::int16_t coef;
    const char* title;
    int documentTypeID;
};

// Tested in this order; the contact is the party of recipient 7.
constexpr MassiveKind kMassiveKinds[] = {
    {1, 1, "Cobro Masivo", 31}, {2, -1, "Pago Masivo", 32}, {9, -1, "Pago Masivo", 81},
    {10, 1, "Pago Masivo", 80}, {7, -1, "Pago Masivo", 42},
};

}  // namespace

// The static is built on the first call and handed out by reference, so the assignment in
// MassivePayment changes what later calls read.
std::string& massiveOperationTitle() {
    static std::string title;
    return title;
}

// The database does the grouping: balances of 100 at rate 1 and 10 at rate 20 for the same party
// come back as one row of 300. The inner join drops documents whose currency has no row in
// engRefCurrency, which is how a non-empty selection can still end with no parties.
MassiveBalance massiveBalances(engine::DataLayer& db, const std::vector<std::int32_t>& DocumentIDs, bool byContact) {
    MassiveBalance out;
    // Without ids the statement would read "in()", which is not valid SQL.
    if (DocumentIDs.empty()) return out;
    const std::string party = byContact ? "docDocument.ContactID" : "docDocument.BusinessEntityID";
    auto rs = db.GetRecordset("SELECT " + party +
                              ", Sum([balance]*[engRefCurrency].[Rate]) AS SaldoMN FROM docDocument INNER JOIN "
                              "engRefCurrency ON docDocument.CurrencyID = engRefCurrency.CurrencyID WHERE DocumentID "
                              "in(" +
                              document::JoinIds(DocumentIDs) + ") GROUP BY " + party);
    for (; !rs->eof(); rs->MoveNext()) {
        ++out.parties;
        out.amount += engine::toNumber(engine::getValue(rs->value(1)));
        out.partyID = engine::toId(engine::getValue(rs->value(0)));
    }
    db.Dispose(rs);
    // The loop leaves the id of the last row read, which means something only when that row was
    // the sole one.
    if (out.parties != 1) out.partyID = 0;
    return out;
}

void MassivePayment(std::int32_t ModuleID, std::string_view AllIDs) {
    try {
        const std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
        if (ids.empty()) {
            ui::showInfo("Tiene que seleccionar por lo menos un registro", massiveOperationTitle());
            return;
        }
        engine::Engine& eng = model::currentEngine();
        const std::string docRecipient = eng.GetModuleParameter(ModuleID, "DocRecipient");
        // The parameter is text: the number is used for matching the kind, while the text itself
        // is what the library receives further down.
        const double recipient = engine::toNumber(engine::getValue(rt::Variant(docRecipient)));
        const MassiveKind* kind = nullptr;
        for (const MassiveKind& k : kMassiveKinds)
            if (recipient == k.docRecipient) {
                kind = &k;
                break;
            }
        if (!kind) {
            ui::showInfo("Esta herramienta solo funciona con cliente y proveedor", "");
            return;
        }
        // Set only once the kind is known, so a refused module leaves the previous title in place.
        massiveOperationTitle() = kind->title;
        const std::int32_t module = engine::toId(eng.Dlookupvalue(
            "ModuleID", "vwQTVDocumentMainParameters", "DocumentTypeID=?", {rt::Variant(kind->documentTypeID)}));
        const bool byContact = kind->docRecipient == engine::docRecipient::kEmployee;
        const MassiveBalance balance = massiveBalances(eng.db(), ids, byContact);
        // Nothing to hand over, so the tool ends without a message; the title has already changed.
        if (balance.parties == 0) return;

        // Registration comes before CreateObject, which looks the class up by its name.
        quelmar::registerFinancialOperationsLibrary();
        rt::Variant library(rt::CreateObject("Quelmar.clsMain"));
        rt::setProperty(library, "BaltrumLib", document::engineObject());
        rt::letProperty(library, "ModuleID", rt::Variant(module));
        rt::letProperty(library, "DebitCreditCoef", rt::Variant(kind->coef));
        rt::letProperty(library, "Amount", rt::Variant(balance.amount));
        rt::letProperty(library, "DocRecipient", rt::Variant(docRecipient));
        // At most one of the two ids is filled. With several parties partyID is 0, so both go out
        // as 0 along with the sum of all.
        rt::letProperty(library, "BusinessEntityID", rt::Variant(byContact ? 0 : balance.partyID));
        rt::letProperty(library, "ContactID", rt::Variant(byContact ? balance.partyID : 0));
        rt::letProperty(library, "AllDocumentIDs", rt::Variant(std::string(AllIDs)));
        rt::callMethod(library, "OpenForm", {rt::Variant(std::int32_t{0}), rt::missingArgument(), rt::Variant(false)});
        library = rt::Variant();
        // Reached only when OpenForm returned normally; an exception skips the refresh mark.
        document::moduleState().MustRefreshList = -1;
    } catch (const std::exception& e) {
        model::showFailure(kMassiveFailureTitle, e);
    }
}

}  // namespace finance
