#include "ReferenceCombos.h"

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

std::int32_t findIn(const ReferenceComboEditor& e, const char* progId, const char* member, const std::string& text) {
    rt::Variant module = siblingModule(*e.eng, progId, e.engineObject, e.frmCorvane);
    return rt::CLng(rt::callMethod(module, member, {rt::Variant(text)}));
}

void refillAndSelect(const ReferenceComboEditor& e, EntryCombo& combo, std::int32_t key) {
    if (e.refill) e.refill(combo);
    combo.selectData(key);
}

}  // namespace

ContactNameParts splitContactName(const std::string& typed) {
    ContactNameParts parts;
    auto [name, rest] = firstWord(rt::Trim(typed));
    parts.ContactName = name;
    auto [father, mother] = firstWord(rest);
    parts.LastNameFather = father;
    parts.LastNameMother = mother;
    return parts;
}

std::string comboTagSql(const std::string& tag) {
    const std::size_t bar = tag.rfind('|');
    if (bar == std::string::npos) return {};
    return tag.substr(0, bar);
}

FinancialEntityKind financialEntityKind(std::int32_t docRecipient) {
    switch (docRecipient) {
    case 5: return {1, "Esta cuenta bancaria no se encuentra en la lista. ¿Desea agregarla?"};
    case 9: return {6, "Este acreedor no se encuentra en la lista. ¿Desea agregarlo?"};
    case 10: return {7, "Este deudor no se encuentra en la lista. ¿Desea agregarlo?"};
    default: return {0, "Esta entidad no se encuentra en la lista. ¿Desea agregarla?"};
    }
}

std::int32_t financialEntityModuleID(engine::Engine& eng, std::int32_t financialEntityTypeID) {
    engine::RecordsetRef rs = eng.db().GetRecordset(
        "SELECT engModuleParameter.ModuleID, engModule.ModuleName, engModuleParameter.Value AS FinancialEntityTypeID"
        " FROM engModule INNER JOIN engModuleParameter ON engModule.ModuleID = engModuleParameter.ModuleID"
        " WHERE engModule.DLL = ? AND engModuleParameter.ParameterKey = 'FinancialEntityTypeID'"
        " AND engModuleParameter.Value Is Not Null AND engModule.DeletedOn Is Null",
        {rt::Variant(std::string("Drelmo"))});
    if (!rs || !rs->isOpen()) return 0;
    for (; !rs->eof(); rs->MoveNext())
        if (engine::toNumber(engine::getValue(rs->Fields("FinancialEntityTypeID").Value())) == financialEntityTypeID)
            return engine::toId(rs->Fields("ModuleID").Value());
    return 0;
}

void FindContactForCombo(const ReferenceComboEditor& e, EntryCombo& combo) {
    const std::string text = combo.text();
    const std::int32_t key = text.empty() ? 0 : findIn(e, kContactModule, "FindContact", text);
    if (key == 0)
        AddContactForCombo(e, combo);
    else if (key != -1)
        refillAndSelect(e, combo, key);
}

void AddContactForCombo(const ReferenceComboEditor& e, EntryCombo& combo) {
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
    refillAndSelect(e, combo, rt::CLng(rt::getProperty(module, "ContactID")));
}

void FindFinancialEntityForCombo(const ReferenceComboEditor& e, EntryCombo& combo) {
    const std::string text = combo.text();
    const std::int32_t key = text.empty() ? 0 : findIn(e, kFinancialEntityModule, "FindFinancialEntity", text);
    if (key == 0)
        AddFinancialEntityForCombo(e, combo);
    else if (key != -1)
        refillAndSelect(e, combo, key);
}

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
