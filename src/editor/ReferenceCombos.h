// Header combos over records of other modules (contacts, financial entities): a text the list
// lacks is looked for in the owning module and, when it is not there either, offered to be added
// there; the combo is then refilled with the list it was first filled with and the record chosen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "editor/PartyRecords.h"
#include "runtime/Variant.h"

namespace engine {
class Engine;
}  // namespace engine

namespace editor {

// A typed contact name split at its first two blanks: "A B C D" gives A, B and "C D".
struct ContactNameParts {
    std::string ContactName;
    std::string LastNameFather;
    std::string LastNameMother;
};
ContactNameParts splitContactName(const std::string& typed);

// The query of a list combo's Tag ("SQL|2Column@"): the text before the last "|"; "" when the Tag
// holds no query.
std::string comboTagSql(const std::string& tag);

// The financial-entity type and the add question of a recipient kind (5 account, 9 creditor,
// 10 debtor, any other 0).
struct FinancialEntityKind {
    std::int32_t FinancialEntityTypeID = 0;
    std::string question;
};
FinancialEntityKind financialEntityKind(std::int32_t docRecipient);
// The financial-entity module whose parameter FinancialEntityTypeID equals the type; 0 when none.
std::int32_t financialEntityModuleID(engine::Engine& eng, std::int32_t financialEntityTypeID);

struct ReferenceComboEditor {
    engine::Engine* eng = nullptr;
    rt::Variant engineObject;
    rt::Variant frmCorvane;   // the window's main form
    rt::Variant editorPanel;  // the owner of the windows of new records
    std::int32_t DocRecipient = 0;
    std::int32_t PartyKey = 0;  // the selected party's key, 0 when none is selected
    bool IsLoading = false;
    std::function<bool(const std::string& question, const std::string& title)> ask;
    std::function<void(const std::string& text, const std::string& title)> inform;
    // Refills the combo with the list it was first filled with.
    std::function<void(EntryCombo&)> refill;
};

void FindContactForCombo(const ReferenceComboEditor& e, EntryCombo& combo);
void AddContactForCombo(const ReferenceComboEditor& e, EntryCombo& combo);
// Customs entries (pedimentos) and tenders: refilled with their lists and the key selected.
void FillProductImportCombo(const ReferenceComboEditor& e, EntryCombo& combo, std::int32_t key);
void FindProductImportForCombo(const ReferenceComboEditor& e, EntryCombo& combo);
void AddProductImportForCombo(const ReferenceComboEditor& e, EntryCombo& combo);
void cmdOpenProductImport_Click(const ReferenceComboEditor& e, EntryCombo& combo);
void FillTenderCombo(const ReferenceComboEditor& e, EntryCombo& combo, std::int32_t key);
void FindTenderForCombo(const ReferenceComboEditor& e, EntryCombo& combo);
void AddTenderForCombo(const ReferenceComboEditor& e, EntryCombo& combo);
void cmdOpenTender_Click(const ReferenceComboEditor& e, EntryCombo& combo);

void FindFinancialEntityForCombo(const ReferenceComboEditor& e, EntryCombo& combo);
void AddFinancialEntityForCombo(const ReferenceComboEditor& e, EntryCombo& combo);

}  // namespace editor
