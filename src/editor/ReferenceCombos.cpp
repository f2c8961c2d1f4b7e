/*
 * Turns the text typed in a header combo into a record of another module. The Find functions ask
 * the owning module for a key: a key found refills the combo and is selected, none leads to the
 * matching Add function, which asks the user, opens the module's form and reads the new key back
 * from the same object. Contacts and financial entities refill through the editor's refill
 * callback, product imports and tenders through their own queries. The two Click functions join
 * search and add in one step. The editor is passed as const, so the functions keep no state of
 * their own between calls.
 */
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

constexpr const char* kContactModule = "Contact.clsmain";
constexpr const char* kFinancialEntityModule = "Drelmo.clsMain";

// The text before the first blank, and what follows that blank.
std::pair<std::string, std::string> firstWord(const std::string& s) {
    const std::size_t blank = s.find(' ');
    if (blank == std::string::npos) return {s, {}};
    return {s.substr(0, blank), s.substr(blank + 1)};
}

// Calls the member by name on the sibling module and converts the result to a number. Callers read
// 0 as not found and -1 as a case where the combo is neither refilled nor a record added.
std::int32_t findIn(const ReferenceComboEditor& e, const char* progId, const char* member, const std::string& text) {
    rt::Variant module = siblingModule(*e.eng, progId, e.engineObject, e.frmCorvane);
    return rt::CLng(rt::callMethod(module, member, {rt::Variant(text)}));
}

// The refill has to come before the selection: a record just added is not yet among the old
// entries. Without a refill callback the selection runs on the entries already there.
void refillAndSelect(const ReferenceComboEditor& e, EntryCombo& combo, std::int32_t key) {
    if (e.refill) e.refill(combo);
    combo.selectData(key);
}

constexpr const char* kProductImportModule = "Lumetra.clsmain";
constexpr const char* kTenderModule = "Tender.clsmain";

// An object of the module prepared to add a record: engine, owner, module and the add flag.
rt::Variant addingObject(const ReferenceComboEditor& e, const char* progId, std::int32_t moduleID) {
    rt::Variant module(rt::CreateObject(progId));
    rt::setProperty(module, "BaltrumLib", e.engineObject);
    // Without a panel object the property is left unset, so the form opens with no owner given
    // here.
    if (e.editorPanel.isObject() && !e.editorPanel.isNothing()) rt::setProperty(module, "frmCorvane", e.editorPanel);
    rt::letProperty(module, "ModuleID", rt::Variant(moduleID));
    rt::letProperty(module, "OpenFromExternalModule", rt::Variant(true));
    return module;
}

// Callers read the new key from this same object right after the call, so they count on the user
// being done with the form when OpenForm returns.
void openNew(rt::Variant& module) {
    rt::callMethod(module, "OpenForm", {rt::Variant(std::int32_t{0}), rt::Variant(std::int32_t{1}), rt::Variant(true)});
}

// Refills from a query; the entry of the key is selected as it is added.
void fillFromQuery(const ReferenceComboEditor& e, EntryCombo& combo, const char* sql, const char* keyColumn,
                   const char* textColumn, std::int32_t key) {
    combo.clear();
    engine::RecordsetRef rs = e.eng->db().GetRecordset(sql);
    // The combo was cleared before the query ran, so a recordset that does not open leaves it
    // empty.
    if (!rs || !rs->isOpen()) return;
    for (; !rs->eof(); rs->MoveNext()) {
        const std::int32_t id = engine::toId(rs->Fields(keyColumn).Value());
        combo.add(rt::Trim(engine::textOf(rs->Fields(textColumn).Value())), id);
        // selectLast has to follow its add directly, while the matching entry is still the last
        // one. A key that the query does not return selects nothing.
        if (id == key) combo.selectLast();
    }
    rs->Close();
}

}  // namespace

// The text is trimmed first, so leading blanks do not yield an empty ContactName. A single word
// such as "Ana" gives ContactName "Ana" and two empty last names.
ContactNameParts splitContactName(const std::string& typed) {
    ContactNameParts parts;
    auto [name, rest] = firstWord(rt::Trim(typed));
    parts.ContactName = name;
    auto [father, mother] = firstWord(rest);
    parts.LastNameFather = father;
    parts.LastNameMother = mother;
    return parts;
}

// Searching from the end keeps a bar that belongs to the query itself: "SELECT a|b|2Column@" gives
// "SELECT a|b".
std::string comboTagSql(const std::string& tag) {
    const std::size_t bar = tag.rfind('|');
    if (bar == std::string::npos) return {};
    return tag.substr(0, bar);
}

// AddFinancialEntityForCombo uses the type twice, to find the module that handles it and as a
// property of the new record, so a changed number here must match the stored module parameters
// too.
FinancialEntityKind financialEntityKind(std::int32_t docRecipient) {
    switch (docRecipient) {
        case model::Recipient::Account:
            return {1, "Esta cuenta bancaria no se encuentra en la lista. ¿Desea agregarla?"};
        case model::Recipient::Creditor:
            return {6, "Este acreedor no se encuentra en la lista. ¿Desea agregarlo?"};
        case model::Recipient::Debtor:
            return {7, "Este deudor no se encuentra en la lista. ¿Desea agregarlo?"};
        default:
            return {0, "Esta entidad no se encuentra en la lista. ¿Desea agregarla?"};
    }
}

std::int32_t financialEntityModuleID(engine::Engine& eng, std::int32_t financialEntityTypeID) {
    engine::RecordsetRef rs = eng.db().GetRecordset(
        "SELECT engModuleParameter.ModuleID, engModule.ModuleName, engModuleParameter.Value AS FinancialEntityTypeID"
        " FROM engModule INNER JOIN engModuleParameter ON engModule.ModuleID = engModuleParameter.ModuleID"
        " WHERE engModule.DLL = ? AND engModuleParameter.ParameterKey = 'FinancialEntityTypeID'"
        " AND engModuleParameter.Value Is Not Null AND engModule.DeletedOn Is Null",
        {rt::Variant(std::string("Drelmo"))});
    // A query that does not open gives the same 0 as a type that no module handles; the caller
    // cannot tell them apart.
    if (!rs || !rs->isOpen()) return 0;
    // The parameter value is converted to a number before it is compared. Should two modules carry
    // the same type, the first row returned wins, and the query sets no order.
    for (; !rs->eof(); rs->MoveNext())
        if (engine::toNumber(engine::getValue(rs->Fields("FinancialEntityTypeID").Value())) == financialEntityTypeID)
            return engine::toId(rs->Fields("ModuleID").Value());
    return 0;
}

// Empty text skips the search and goes straight to the add question. A result of -1 leaves the
// combo as it is; any other key except 0 refills and selects.
void FindContactForCombo(const ReferenceComboEditor& e, EntryCombo& combo) {
    const std::string text = combo.text();
    const std::int32_t key = text.empty() ? 0 : findIn(e, kContactModule, "FindContact", text);
    if (key == 0)
        AddContactForCombo(e, combo);
    else if (key != -1)
        refillAndSelect(e, combo, key);
}

void AddContactForCombo(const ReferenceComboEditor& e, EntryCombo& combo) {
    // A missing ask callback counts as a refusal. The combo is cleared so that it does not keep a
    // text with no record behind it.
    if (!e.ask || !e.ask("Este contacto no se encuentra en la lista. ¿Desea agregarlo?", "Contacto")) {
        combo.clear();
        return;
    }
    const ContactNameParts name = splitContactName(combo.text());
    rt::Variant module(rt::CreateObject(kContactModule));
    rt::setProperty(module, "BaltrumLib", e.engineObject);
    if (e.editorPanel.isObject() && !e.editorPanel.isNothing()) rt::setProperty(module, "frmCorvane", e.editorPanel);
    rt::letProperty(module, "ModuleID", rt::Variant(e.eng->GetModuleID("Contact")));
    rt::letProperty(module, "OpenFromExternalModule", rt::Variant(true));
    rt::letProperty(module, "ContactName", rt::Variant(name.ContactName));
    rt::letProperty(module, "LastNameFather", rt::Variant(name.LastNameFather));
    rt::letProperty(module, "LastNameMother", rt::Variant(name.LastNameMother));
    rt::callMethod(module, "OpenForm", {rt::Variant(std::int32_t{0}), rt::Variant(std::int32_t{1}), rt::Variant(true)});
    // The refill runs whatever key comes back, unlike the product import and tender paths, which
    // clear the combo when the key is not above 0.
    refillAndSelect(e, combo, rt::CLng(rt::getProperty(module, "ContactID")));
}

// Rows with DeletedOn set are left out, so the key of a deleted record ends with nothing selected.
void FillProductImportCombo(const ReferenceComboEditor& e, EntryCombo& combo, std::int32_t key) {
    fillFromQuery(e, combo, "SELECT * FROM docProductImport WHERE DeletedOn is null ORDER BY ProductImportNumber",
                  "ProductImportID", "ProductImportNumber", key);
}

// The text is passed to the module even when empty. Any key not above 0, -1 included, leads to the
// add question, which differs from the contact search.
void FindProductImportForCombo(const ReferenceComboEditor& e, EntryCombo& combo) {
    rt::Variant module(rt::CreateObject(kProductImportModule));
    rt::setProperty(module, "BaltrumLib", e.engineObject);
    const std::int32_t key = rt::CLng(rt::callMethod(module, "FindProductImport", {rt::Variant(combo.text())}));
    if (key > 0)
        FillProductImportCombo(e, combo, key);
    else
        AddProductImportForCombo(e, combo);
}

void AddProductImportForCombo(const ReferenceComboEditor& e, EntryCombo& combo) {
    if (!e.ask || !e.ask("Este pedimento no se encuentra en la lista. ¿Desea agregarlo?", "Documento")) {
        combo.clear();
        return;
    }
    const std::int32_t moduleID = e.eng->GetModuleID("Lumetra");
    // Checked before the object is created, since the form needs a module number. The user is
    // told, and the combo is cleared just as after a refusal.
    if (moduleID == 0) {
        if (e.inform) e.inform("No se encontro el módulo de Pedimento ", "Documento");
        combo.clear();
        return;
    }
    rt::Variant module = addingObject(e, kProductImportModule, moduleID);
    rt::letProperty(module, "ProductImport", rt::Variant(combo.text()));
    // PartyKey 0 means no party is selected; the property is then left unset instead of being
    // passed as 0.
    if (e.PartyKey != 0) rt::letProperty(module, "BusinessEntityID", rt::Variant(e.PartyKey));
    openNew(module);
    const std::int32_t key = rt::CLng(rt::getProperty(module, "ProductImportID"));
    // The key decides whether a record was added: with none above 0 the typed text has no record
    // to stand for and is cleared.
    if (key > 0)
        FillProductImportCombo(e, combo, key);
    else
        combo.clear();
}

// One module object serves both the search and, if nothing is found, the form. Refusing the
// question here keeps the typed text, while AddProductImportForCombo clears it.
void cmdOpenProductImport_Click(const ReferenceComboEditor& e, EntryCombo& combo) {
    const std::string text = combo.text();
    rt::Variant module = siblingModule(*e.eng, kProductImportModule, e.engineObject, e.frmCorvane);
    rt::letProperty(module, "ProductImport", rt::Variant(text));
    const std::int32_t key = rt::CLng(rt::callMethod(module, "FindProductImport", {rt::Variant(text)}));
    // A negative key also ends here: the list is refilled and, unless a row has that key, nothing
    // is selected.
    if (key != 0) {
        FillProductImportCombo(e, combo, key);
        return;
    }
    if (!e.ask || !e.ask("No se encontraron pedimentos con el criterio de filtro '" + text +
                             "'. ¿Desea agregar un nuevo pedimento?",
                         "Documento"))
        return;
    rt::letProperty(module, "OpenFromExternalModule", rt::Variant(true));
    rt::letProperty(module, "SaveAsDeleteNewRecord", rt::Variant(false));
    // ProductImport is set again although it was set before the search, so the form starts from
    // the typed text whatever FindProductImport did to the object.
    rt::letProperty(module, "ProductImport", rt::Variant(text));
    openNew(module);
    const std::int32_t added = rt::CLng(rt::getProperty(module, "ProductImportID"));
    if (added > 0)
        FillProductImportCombo(e, combo, added);
    else
        combo.clear();
}

void FillTenderCombo(const ReferenceComboEditor& e, EntryCombo& combo, std::int32_t key) {
    // Returns before the combo is cleared, so a call during loading leaves its entries and
    // selection untouched.
    if (e.IsLoading) return;
    fillFromQuery(e, combo, "SELECT TenderID, TenderName FROM vwQTVTenderList ORDER BY TenderName", "TenderID",
                  "TenderName", key);
}

void FindTenderForCombo(const ReferenceComboEditor& e, EntryCombo& combo) {
    rt::Variant module(rt::CreateObject(kTenderModule));
    rt::setProperty(module, "BaltrumLib", e.engineObject);
    // Set before FindTender is called, so that the module already has the party when it searches.
    if (e.PartyKey != 0) rt::letProperty(module, "BusinessEntityID", rt::Variant(e.PartyKey));
    const std::int32_t key = rt::CLng(rt::callMethod(module, "FindTender", {rt::Variant(combo.text())}));
    if (key > 0)
        FillTenderCombo(e, combo, key);
    else
        AddTenderForCombo(e, combo);
}

void AddTenderForCombo(const ReferenceComboEditor& e, EntryCombo& combo) {
    if (!e.ask || !e.ask("Esta licitación no se encuentra en la lista. ¿Desea agregarla?", "Documento")) {
        combo.clear();
        return;
    }
    const std::int32_t moduleID = e.eng->GetModuleID("Tender");
    if (moduleID == 0) {
        if (e.inform) e.inform("No se encontro el módulo Licitaciones", "Documento");
        combo.clear();
        return;
    }
    rt::Variant module = addingObject(e, kTenderModule, moduleID);
    // The typed text goes to TenderNumber, while the list shows TenderName; after the refill the
    // combo can therefore show a different text from the one typed.
    rt::letProperty(module, "TenderNumber", rt::Variant(combo.text()));
    rt::letProperty(module, "AddFromExternalModule", rt::Variant(true));
    if (e.PartyKey != 0) rt::letProperty(module, "BusinessEntityID", rt::Variant(e.PartyKey));
    openNew(module);
    const std::int32_t key = rt::CLng(rt::getProperty(module, "TenderID"));
    if (key > 0)
        FillTenderCombo(e, combo, key);
    else
        combo.clear();
}

void cmdOpenTender_Click(const ReferenceComboEditor& e, EntryCombo& combo) {
    const std::string text = combo.text();
    rt::Variant module = siblingModule(*e.eng, kTenderModule, e.engineObject, e.frmCorvane);
    if (e.PartyKey != 0) rt::letProperty(module, "BusinessEntityID", rt::Variant(e.PartyKey));
    const std::int32_t key = rt::CLng(rt::callMethod(module, "FindTender", {rt::Variant(text)}));
    // Blank text with no key is not offered for adding: FillTenderCombo then refills the list with
    // key 0. A negative key takes the same branch.
    if (!rt::Trim(text).empty() && key == 0)
        AddTenderForCombo(e, combo);
    else
        FillTenderCombo(e, combo, key);
}

// Follows the same key rules as FindContactForCombo; the kind of entity to add is settled only in
// the add step, from DocRecipient.
void FindFinancialEntityForCombo(const ReferenceComboEditor& e, EntryCombo& combo) {
    const std::string text = combo.text();
    const std::int32_t key = text.empty() ? 0 : findIn(e, kFinancialEntityModule, "FindFinancialEntity", text);
    if (key == 0)
        AddFinancialEntityForCombo(e, combo);
    else if (key != -1)
        refillAndSelect(e, combo, key);
}

// For a creditor, DocRecipient 9 gives type 6, and the form opens under the module whose parameter
// FinancialEntityTypeID is 6.
void AddFinancialEntityForCombo(const ReferenceComboEditor& e, EntryCombo& combo) {
    const FinancialEntityKind kind = financialEntityKind(e.DocRecipient);
    const std::int32_t moduleID = financialEntityModuleID(*e.eng, kind.FinancialEntityTypeID);
    // Declined: the typed text stays.
    if (!e.ask || !e.ask(kind.question, "Entidad Financiera")) return;
    rt::Variant module(rt::CreateObject(kFinancialEntityModule));
    rt::setProperty(module, "BaltrumLib", e.engineObject);
    if (e.editorPanel.isObject() && !e.editorPanel.isNothing()) rt::setProperty(module, "frmCorvane", e.editorPanel);
    rt::letProperty(module, "ModuleID", rt::Variant(moduleID));
    rt::letProperty(module, "OpenFromExternalModule", rt::Variant(true));
    rt::letProperty(module, "FinancialEntityName", rt::Variant(rt::Trim(combo.text())));
    rt::letProperty(module, "FinancialEntityTypeID", rt::Variant(kind.FinancialEntityTypeID));
    rt::callMethod(module, "OpenForm", {rt::Variant(std::int32_t{0}), rt::Variant(std::int32_t{1}), rt::Variant(true)});
    refillAndSelect(e, combo, rt::CLng(rt::getProperty(module, "FinancialEntityID")));
}

}  // namespace editor
