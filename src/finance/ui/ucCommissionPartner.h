// The partner commission tab of the document window ("Comisiones", Tag 7): the partner who made
// the sale (cboPartner, stored in the document's CommissionBusinessEntityID) and the document's
// partner commission rows in an unbound grid (Partner, Porcentage, Importe). Choosing a partner
// replaces the rows by one from the partner's stars; an edited amount or percentage recomputes
// the other on the commission base. The window's save stores the partner and the rows inside its
// transaction; a failure reaches the window, which rolls back. Grid edits count as changes.
#pragma once

#include <cstdint>
#include <string>

#include "finance/PartnerCommissionRows.h"
#include "platform/ui/PanelBase.h"

class QLabel;

namespace ui {
class ItemDataCombo;
class UnboundGrid;
}  // namespace ui

namespace finance {

class ucCommissionPartner : public ui::PanelBase {
    Q_OBJECT
public:
    explicit ucCommissionPartner(QWidget* parent = nullptr);
    ~ucCommissionPartner() override;

    QLabel* picTitle = nullptr;
    QLabel* Label1 = nullptr;
    ui::ItemDataCombo* cboPartner = nullptr;
    ui::UnboundGrid* jgdItems = nullptr;

    void LoadData() override;
    void SaveData() override;
    void SaveCommitted() override;
    void SaveRolledBack() override;
    void ClearData() override;
    // The bound partner followed by the rows, so grid edits count as changes.
    std::string cadena() override;
    const rt::MemberTable& extraMembers() const override;

    // True when the tab holds rows, else when the document has live stored rows.
    bool ComissionAssigned(std::int32_t DocumentID) const;
    // The editor's commission base while it is loaded, else the stored document's.
    double CommissionBase() const;
    void CreateCommissionPartner(std::int32_t PartnerID, std::int32_t PartnerPositionID, double Factor1, double Factor2,
                                 std::int32_t LevelCommission, std::int32_t PartnerLevelID,
                                 const rt::Variant& PartnerStatusID);

    PartnerCommissionRows& commissions() { return rows_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void AssignPartnerCommission();
    void showRows();
    // The bound controls' part of the snapshot.
    std::string boundControls();

    PartnerCommissionRows rows_;
    bool filling_ = false;
    std::string savedPartner_;
};

// Registers the tab with the document window.
void registerCommissionPartnerPanel();

}  // namespace finance
