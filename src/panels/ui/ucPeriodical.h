// The periodical settings panel (Tag 16): the recurrence of a template document in its own
// docDocumentPeriodical row: the module the recurring documents are made in, the frequency
// (weekly, fortnightly, monthly or yearly) with its weekday, day and month, the start, an
// optional finish and the "Deshabilitar" flag.
//
// The row is written at every save of the window, changed or not, followed by the repair that
// gives a type to every untyped row of the table; a failure of either fails the window's save,
// which rolls back. A copy gets a row of its own. A weekday, day, month or document type typed
// but not in its list counts as none.
#pragma once

#include <array>

#include "panels/PeriodicalRules.h"
#include "panels/ui/SidePanel.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace ui {
class ItemDataCombo;
class NullableDateTimeEdit;
}  // namespace ui

namespace panels {

class ucPeriodical : public SidePanel {
    Q_OBJECT
public:
    explicit ucPeriodical(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    ui::ItemDataCombo* cboDocumentType = nullptr;
    // (0) fortnightly, (1) yearly, (2) weekly, (3) monthly.
    std::array<QRadioButton*, 4> optFrecuency{};
    QLabel* lblPeriod = nullptr;
    ui::ItemDataCombo* cboDayOfWeek = nullptr;
    ui::ItemDataCombo* cboDayOfMonth = nullptr;
    ui::ItemDataCombo* cboMonthOfYear = nullptr;
    QLabel* Label2 = nullptr;
    ui::NullableDateTimeEdit* dtpStartOn = nullptr;
    QLabel* Label3 = nullptr;
    ui::NullableDateTimeEdit* dtpFinishOn = nullptr;
    QCheckBox* chkDocumentPeriodicalDisabled = nullptr;

    void LoadData() override;
    void SaveStarting() override;
    void SaveData() override;
    void SaveCommitted() override;
    bool ValidData() override;
    void ClearData() override;
    // The option prefix, the bound controls' value text, then the frequency and the chosen
    // weekday, day and month, so that changing any of them alone counts as a change.
    std::string cadena() override;

    // Empties and fills the weekday, day and month lists.
    void FillPeriodLists();
    PeriodicalFrequency frequency() const;
    void selectFrequency(PeriodicalFrequency f);
    // The frequency with the item data of the chosen entries.
    PeriodicalChoice choice() const;

protected:
    std::string rowTable() const override { return "docDocumentPeriodical"; }
    void resizeEvent(QResizeEvent* e) override;

private:
    void showPeriodControls();
    // Typed text that names no entry leaves its list with nothing chosen.
    void dropUnlistedText();
    // The save found no document type: the user was told before the save, nothing is written.
    bool skipSave_ = false;
};

void registerPeriodicalPanel();

}  // namespace panels
