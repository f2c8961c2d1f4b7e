/*
 * Fills the party combo from the database and drives the suite's sibling modules through
 * late-bound objects to find, create or open a party's records. Each operation makes its own
 * module object, sets its properties and then calls its method. The party ids are reached through
 * a pointer shared with the editor, so an id stored here is seen there at once, while the list
 * context and the leaving flag are copies taken at construction. The engine, combo and ids must
 * outlive the object.
 */
#include "editor/PartyRecords.h"

#include <exception>

#include "editor/ReferenceCombos.h"
#include "model/DocumentKinds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Registry.h"
#include "runtime/Text.h"

namespace editor {

namespace {

constexpr std::int32_t kMaxListedParties = 31999;

// Runs one step of the list fill; an error skips it.
template <class Step>
void skipOnError(Step&& step) {
    // A failing step stops where it failed and what it did before stays, such as entries already
    // added to the combo. Exceptions not derived from std::exception still pass through.
    try {
        step();
    } catch (const std::exception&) {
    }
}

}  // namespace

// The result begins with AND, so the query it is added to must already have a WHERE condition.
// Trimming serves the test alone: " 0 " adds nothing, and other text is appended as stored.
std::string recipientFilterPart(const std::string& recipientFilter) {
    const std::string trimmed = rt::Trim(recipientFilter);
    if (trimmed.empty() || trimmed == "0") return {};
    return " AND " + recipientFilter;
}

void FillBusinessEntityList(engine::Engine& eng, const PartyListContext& ctx, EntryCombo& combo, std::int32_t partyID) {
    // For contacts and employees the combo is left as it is, not emptied.
    if (ctx.DocRecipient == model::Recipient::Contact || ctx.DocRecipient == model::Recipient::Employee) return;
    engine::DataLayer& db = eng.db();
    const std::string filter = recipientFilterPart(ctx.RecipientFilter);
    std::string sql;
    engine::Params params;
    std::int32_t storedParty = 0;
    const bool delivery = ctx.DocumentTypeID == model::DocKind::Delivery;
    if (delivery) {
        sql = "SELECT * FROM [vwQTVBusinessEntitiesToDeliverProduct] WHERE DocRecipient=" +
              std::to_string(ctx.DocRecipient) + filter;
        // The view may not list the party the document was saved with, so that party is remembered
        // for the check after the fill. If the lookup fails, storedParty stays 0 and the fill goes
        // on.
        skipOnError([&] {
            storedParty = engine::toId(engine::getValue(
                db.DLookup("BusinessEntityID", "docDocument", "DocumentID=?", {rt::Variant(ctx.WindowID)})));
        });
    } else if (ctx.WindowID != 0 && partyID != 0) {
        // A stored document needs just its own party. The recipient filter applies here too, so
        // the result can be empty; the party is then added by the last step.
        sql = "SELECT * FROM orgBusinessEntity WHERE BusinessEntityID=?" + filter + " ORDER BY OfficialName";
        params.push_back(rt::Variant(partyID));
    } else {
        // A party that sorts after the last listed name is missing from this result and, when it
        // is the given one, is appended at the end instead.
        sql = "SELECT TOP " + std::to_string(kMaxListedParties) +
              " * FROM orgBusinessEntity WHERE DeletedOn is null AND OfficialName is not null " + filter +
              " ORDER BY OfficialName";
    }
    skipOnError([&] { combo.clear(); });
    bool present = false;
    // The combo is already empty here. If the query fails, present stays false, so the last step
    // can still add the party.
    skipOnError([&] {
        engine::RecordsetRef rs = db.GetRecordset(sql, params);
        if (!rs || !rs->isOpen()) return;
        const int idField = rs->fieldIndex("BusinessEntityID");
        const int nameField = rs->fieldIndex("OfficialName");
        for (; !rs->eof(); rs->MoveNext()) {
            const std::int32_t id = engine::toId(rs->Fields(idField).Value());
            combo.add(rt::Trim(engine::textOf(rs->Fields(nameField).Value())), id);
            // selectLast hits the right entry only because this row was added just before.
            if (id == partyID) combo.selectLast();
            if (id == partyID || (delivery && id == storedParty)) present = true;
        }
        rs->Close();
    });
    // The given party comes first; the document's stored party stands in for it only in a
    // delivery. With neither above 0 there is nothing to add.
    const std::int32_t ensure = partyID > 0 ? partyID : (delivery ? storedParty : 0);
    if (ensure <= 0 || present) return;
    skipOnError([&] {
        // This query has neither the recipient filter nor the DeletedOn condition, so a party
        // since deleted or filtered out can still be shown on its document.
        engine::RecordsetRef rs =
            db.GetRecordset("SELECT * FROM orgBusinessEntity WHERE BusinessEntityID=?", {rt::Variant(ensure)});
        if (!rs || !rs->isOpen() || rs->eof()) return;
        combo.add(rt::Trim(engine::textOf(rs->Fields("OfficialName").Value())), ensure);
        combo.selectLast();
        rs->Close();
    });
}

rt::Variant siblingModule(engine::Engine& eng, const std::string& progId, const rt::Variant& engineObject,
                          const rt::Variant& owner) {
    rt::Variant module(rt::CreateObject(progId));
    rt::setProperty(module, "BaltrumLib", engineObject);
    if (owner.isObject() && !owner.isNothing()) rt::setProperty(module, "frmCorvane", owner);
    // "Orvast.clsmain" gives "Orvast"; a progId without a point is used whole.
    const std::string library = progId.substr(0, progId.find('.'));
    rt::letProperty(module, "ModuleID", rt::Variant(eng.GetModuleID(library)));
    return module;
}

std::int32_t PartyRecords::findBusinessEntity(const std::string& text) {
    rt::Variant module = siblingModule(*e_.eng, "Orvast.clsmain", e_.engineObject, e_.frmCorvane);
    return rt::CLng(rt::callMethod(module, "FindBusinessEntity", {rt::Variant(text)}));
}

void PartyRecords::FindOrCreateBusinessEntity() {
    PartyIds& ids = *e_.ids;
    const std::string text = e_.party->text();
    ids.BusinessEntityID = findBusinessEntity(text);
    // -1 ends the search without a refill, a question or a change to the typed text; only 0 means
    // that no such company exists.
    if (ids.BusinessEntityID == -1) return;
    if (ids.BusinessEntityID != 0) {
        FillBusinessEntityList(*e_.eng, e_.list, *e_.party, ids.BusinessEntityID);
        return;
    }
    // These ids belong to the previous party. They are cleared before the question, so they do not
    // survive a refusal either.
    ids.CustomerID = ids.SupplierID = ids.EmployeeID = 0;
    if (e_.ask && e_.ask("Esta empresa no existe. ¿Desea crearla?", "Documento")) {
        rt::Variant module = siblingModule(*e_.eng, "Orvast.clsmain", e_.engineObject, e_.frmCorvane);
        rt::letProperty(module, "BusinessEntityName", rt::Variant(text));
        rt::letProperty(module, "OpenFromExternalModule", rt::Variant(true));
        // The arguments are temporaries, so the new id is read from the module's property
        // afterwards, not from the argument list as in open.
        rt::callMethod(module, "OpenForm", {rt::Variant(std::int32_t{0}), rt::missingArgument(), rt::Variant(true)});
        ids.BusinessEntityID = rt::CLng(rt::getProperty(module, "BusinessEntityID"));
        if (ids.BusinessEntityID > 0) {
            ids.WindowBusinessEntityID = ids.BusinessEntityID;
            FillBusinessEntityList(*e_.eng, e_.list, *e_.party, ids.BusinessEntityID);
            return;
        }
    }
    // Reached when the user declines, when no ask callback is set, or when the window comes back
    // without an id above 0. The name that matches no party is removed.
    e_.party->setText({});
}

void PartyRecords::cmdFindBusinessEntity_Click() {
    if (e_.LeavingPartyCombo) return;
    if (e_.list.DocRecipient == model::Recipient::Contact || e_.list.DocRecipient == model::Recipient::Employee) {
        if (e_.findContactForCombo) e_.findContactForCombo(*e_.party);
        return;
    }
    const std::string text = e_.party->text();
    const std::int32_t found = findBusinessEntity(text);
    // Stored even when it is 0 or -1, which OpenBusinessEntity then refuses. The editor's own
    // BusinessEntityID is not changed by this button.
    e_.ids->WindowBusinessEntityID = found;
    if (found == 0) {
        if (e_.inform) e_.inform("No se encontraron empresas con el criterio de filtro '" + text + "'", "");
    } else if (found != -1) {
        FillBusinessEntityList(*e_.eng, e_.list, *e_.party, found);
    }
}

void PartyRecords::open(const std::string& progId, std::int32_t& id) {
    rt::Variant module = siblingModule(*e_.eng, progId, e_.engineObject, e_.frmCorvane);
    // Without a record the module's window makes a new one: it starts from the party's name as the
    // combo shows it (a person's name split as a contact's).
    if (id <= 0 && e_.party) {
        const std::string typed = rt::Trim(e_.party->text());
        if (rt::iequals(progId, "Employee.clsmain")) {
            const ContactNameParts name = splitContactName(typed);
            rt::letProperty(module, "ContactName", rt::Variant(name.ContactName));
            rt::letProperty(module, "LastNameFather", rt::Variant(name.LastNameFather));
            rt::letProperty(module, "LastNameMother", rt::Variant(name.LastNameMother));
        } else {
            rt::letProperty(module, "BusinessEntityName", rt::Variant(typed));
        }
    }
    rt::letProperty(module, "OpenFromExternalModule", rt::Variant(true));
    // The arguments need a named list because the module writes the record's id back into the
    // first one. An id of 0 can thus return as that of the record just created.
    rt::Args args{rt::Variant(id), rt::Variant(std::int32_t{1}), rt::Variant(true)};
    rt::callMethod(module, "OpenForm", args);
    id = rt::CLng(args[0]);
}

void PartyRecords::OpenBusinessEntity() {
    // A local copy is passed, so an id handed back by the module does not replace the window's.
    // OpenContact does the same, while customer, supplier and employee update the shared ids.
    std::int32_t id = e_.ids->WindowBusinessEntityID;
    if (id <= 0) return;
    open("Orvast.clsmain", id);
    if (e_.SetShowAddenda) e_.SetShowAddenda();
}

void PartyRecords::OpenContact() {
    std::int32_t id = e_.ids->WindowContactID;
    if (id <= 0) return;
    open("Contact.clsmain", id);
}

void PartyRecords::OpenCustomer() {
    engine::Engine& eng = *e_.eng;
    const std::int32_t module = eng.GetModuleID("Customer");
    // Group 1 skips the rights check. For other groups it applies to existing customers as well as
    // new ones.
    if (eng.GroupID() != 1) {
        const rt::Variant allowAdd = eng.db().DLookup(
            "AllowAdd", "engSecurityModule", "BusinessEntityID = ? AND GroupID = ? AND ModuleID= ?",
            {rt::Variant(eng.OwnedBusinessEntityID()), rt::Variant(eng.GroupID()), rt::Variant(module)});
        // A missing rights row does not stop the opening.
        if (!allowAdd.isNull() && !allowAdd.isEmpty() && !rt::CBool(allowAdd)) {
            if (e_.inform) e_.inform("No tiene permisos para abrir la pestaña de clientes.", "Documento");
            return;
        }
    }
    // CustomerID is not tested first: at 0 or below the module starts a new customer from the
    // combo's name. The steps that follow come after the new id is stored, so they can use it.
    open("Customer.clsmain", e_.ids->CustomerID);
    if (e_.SetShowAddendaByModuleType) e_.SetShowAddendaByModuleType();
    if (e_.SetDefaultPaymentTerm) e_.SetDefaultPaymentTerm();
}

void PartyRecords::OpenSupplier() {
    if (e_.ids->SupplierID <= 0) return;
    open("Supplier.clsmain", e_.ids->SupplierID);
}

void PartyRecords::OpenEmployee() {
    PartyIds& ids = *e_.ids;
    // A contact may be known before its employee record is, so the id is looked up within the
    // owning company and kept in the shared ids. If that yields no id above 0, nothing opens.
    if (ids.EmployeeID == 0 && ids.ContactID > 0)
        ids.EmployeeID = engine::toId(engine::getValue(
            e_.eng->db().DLookup("EmployeeID", "orgEmployee", "ContactID=? AND BusinessEntityID=?",
                                 {rt::Variant(ids.ContactID), rt::Variant(e_.eng->OwnedBusinessEntityID())})));
    if (ids.EmployeeID <= 0) return;
    open("Employee.clsmain", ids.EmployeeID);
}

std::int32_t salesRepBusinessEntityID(engine::Engine& eng, std::int32_t contactID) {
    // There is no DeletedOn condition, so an entity marked as deleted still counts.
    return engine::toId(engine::getValue(
        eng.db().DLookup("BusinessEntityID", "orgBusinessEntity", "ContactID=?", {rt::Variant(contactID)})));
}

}  // namespace editor
