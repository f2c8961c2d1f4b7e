// The party list and the party's records in the suite's other modules, the contact and
// financial-entity combos found or added in their modules, the global-discount button, the
// customs-entry expenses spread again by the save, and the editor's small read-outs. The rules
// are the editor's Qt-free PartyRecords, ReferenceCombos and HeaderCommands.
#pragma once

#include <QObject>
#include <cstdint>
#include <string>

namespace ui {
class ItemDataCombo;
}

namespace editor {

class EditorCalls;
class EditorPanel;
struct EditorState;

class PartyRecordsController : public QObject {
public:
    PartyRecordsController(EditorPanel& panel, EditorState& state, EditorCalls& calls);

    // Connects the header's record buttons and reference combos (once, with the panel).
    void connectControls();

    // The party list of the recipient kind; a typed party found or created in its module.
    void FillBusinessEntityList(std::int32_t partyID);
    void FindOrCreateBusinessEntity();
    void cmdFindBusinessEntity_Click();
    // Contacts and financial entities found or added for a combo.
    void FindContactForCombo(ui::ItemDataCombo* combo);
    void FindFinancialEntityForCombo(ui::ItemDataCombo* combo);
    // What the ribbon asks of the party.
    bool BusinessEntitySelected() const;
    bool ShowOpenBusinessEntity() const;
    bool ShowOpenContact() const;
    bool ShowOpenEmployee() const;
    std::int32_t SalesRepContactID() const;
    std::int32_t SalesRepBusinessEntityID() const;
    // The party's records opened in their modules.
    void OpenBusinessEntity();
    void OpenContact();
    void OpenCustomer();
    void OpenSupplier();
    void OpenEmployee();
    // The reference combos' handlers.
    void cboTransportedBy_LostFocus();
    void cmdTransportedBy_Click();
    void cboFinancialEntity_Click();
    void cboFinancialEntity_LostFocus();
    void cboProductImport_LostFocus();
    void cmdOpenProductImport_Click();
    void cboTender_LostFocus();
    void cmdOpenTender_Click();
    void cmdGlobalDiscountPerc_Click();
    // The customs-entry expenses spread again (a save step: it raises on failure).
    void RepartirGastosPedimento();
    // Small read-outs.
    std::string Title() const;
    std::string GetDocNumber() const;
    std::int32_t GetDocumentItemID(const std::string& key);

private:
    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
};

}  // namespace editor
