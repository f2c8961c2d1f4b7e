// The party list of the editor and the party's records in the suite's other modules: the list
// of the recipient kind (delivery view, a stored document's one party, the first 31,999 active
// parties), a typed name found or created in the business-entity module, the find button, and the
// party, contact, customer, supplier and employee opened in their modules.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/Variant.h"

namespace engine {
class Engine;
}  // namespace engine

namespace editor {

// A list combo as the editor's logic sees it: entries of a text and a key.
class EntryCombo {
public:
    virtual ~EntryCombo() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
    virtual bool selected() const = 0;
    virtual std::int32_t selectedData() const = 0;
    virtual void clear() = 0;  // entries and text
    virtual void add(const std::string& text, std::int32_t key) = 0;
    virtual void selectLast() = 0;
    virtual void selectData(std::int32_t key) = 0;  // no entry selected when no entry has it
};

// The condition the module parameter RecipientFilter adds to a party query: " AND " and the
// administrators' condition as stored; empty, or "0" (the module has no such parameter), adds none.
std::string recipientFilterPart(const std::string& recipientFilter);

struct PartyListContext {
    std::int32_t DocRecipient = 0;
    std::int32_t DocumentTypeID = 0;
    std::int32_t WindowID = 0;  // 0 for a new document
    std::string RecipientFilter;
};

// Refills the party combo for the kind; the given party (above 0) is selected, appended from
// orgBusinessEntity when the list lacks it. A failing step is skipped.
void FillBusinessEntityList(engine::Engine& eng, const PartyListContext& ctx, EntryCombo& combo, std::int32_t partyID);

// A sibling module's object prepared for one operation: BaltrumLib, frmCorvane (when the owner is
// an object) and ModuleID = the engine's module id of the library name before the point.
rt::Variant siblingModule(engine::Engine& eng, const std::string& progId, const rt::Variant& engineObject,
                          const rt::Variant& owner);

// The party ids the editor and its window keep.
struct PartyIds {
    std::int32_t BusinessEntityID = 0;  // the editor's
    std::int32_t CustomerID = 0;
    std::int32_t SupplierID = 0;
    std::int32_t EmployeeID = 0;
    std::int32_t ContactID = 0;  // the editor's
    std::int32_t WindowBusinessEntityID = 0;
    std::int32_t WindowContactID = 0;
};

// What the party records ask of the panel.
struct PartyRecordsEditor {
    engine::Engine* eng = nullptr;
    rt::Variant engineObject;
    rt::Variant frmCorvane;
    PartyListContext list;
    EntryCombo* party = nullptr;
    PartyIds* ids = nullptr;
    bool LeavingPartyCombo = false;
    std::function<bool(const std::string& question, const std::string& title)> ask;
    std::function<void(const std::string& text, const std::string& title)> inform;
    std::function<void(EntryCombo&)> findContactForCombo;
    // The after-steps of the open members.
    std::function<void()> SetShowAddenda;
    std::function<void()> SetShowAddendaByModuleType;
    std::function<void()> SetDefaultPaymentTerm;
};

class PartyRecords {
public:
    explicit PartyRecords(PartyRecordsEditor e) : e_(std::move(e)) {}

    void FindOrCreateBusinessEntity();
    void cmdFindBusinessEntity_Click();
    void OpenBusinessEntity();
    void OpenContact();
    void OpenCustomer();
    void OpenSupplier();
    void OpenEmployee();

private:
    std::int32_t findBusinessEntity(const std::string& text);
    // Opens the record in the module, by reference: the module may hand back another id.
    void open(const std::string& progId, std::int32_t& id);
    PartyRecordsEditor e_;
};

// The selected sales rep's business entity (0 when no rep or no entity).
std::int32_t salesRepBusinessEntityID(engine::Engine& eng, std::int32_t contactID);

}  // namespace editor
