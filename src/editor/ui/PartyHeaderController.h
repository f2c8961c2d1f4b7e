// The editor's party header: the party combo with its deferred routine (the timer, the focus
// loss, ApplyBusinessEntitySelection and its closing steps), the defaults a chosen party leaves
// (payment term, tax of new rows, the role-row ids), and the currency controls with the price
// rate. The rules are the editor's Qt-free classes (EditorPartySelection, PartyRoleRows,
// PartyDefaults, EditorCurrency); this controller hands them the panel's widgets and window.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

#include "editor/EditorPartySelection.h"

class QTimer;

namespace editor {

class EditorCalls;
class EditorPanel;
struct EditorState;
class PartyPanel;

class PartyHeaderController : public QObject {
public:
    PartyHeaderController(EditorPanel& panel, EditorState& state, EditorCalls& calls);

    // Connects the party and currency controls (once, when the panel is built).
    void connectControls();

    // The routine's timer tick (the routine runs on the 100th) and the routine itself.
    void TimerBusinessEntity_Timer();
    void ApplyBusinessEntitySelection();
    bool partyTimerActive() const;
    EditorPartySelection& selection() noexcept { return selection_; }
    // Runs `fill` with the party combo's changes taken as no pick of the user.
    void whileApplying(const std::function<void()>& fill);

    // The defaults of the chosen party and the role-row ids into the panel's public ids.
    void LoadBusinessEntityDefaults();
    void SetDefaultPaymentTerm();
    // The default tax of new rows (the grid's new-row values follow).
    void setDefaultTax(std::int32_t taxTypeID);
    void syncPartyIds();

    // The currency handlers and the rate typed for prices.
    void cboCurrency_Click();
    void cmdCurrencyRate_Click();
    void txtCurrencyRate_LostFocus();
    double priceRate() const noexcept { return priceRate_; }
    // Selects a currency without the currency click's price conversion, and makes it the window's.
    void selectCurrencyQuietly(std::int32_t currency);

private:
    friend class PartyPanel;
    void cboBusinessEntity_Picked();
    void cboBusinessEntity_LostFocus();
    // The routine's road of commission documents (type 41; false ends the routine: a declined
    // change of person) and of delivery documents (types 3 and 21).
    bool commissionRoadStep();
    bool deliveryRoadStep();

    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
    EditorPartySelection selection_;
    QTimer* timer_ = nullptr;
    double priceRate_ = 0;
    bool applying_ = false;
    bool reselectingCurrency_ = false;
};

}  // namespace editor
