// The editor's payment terms: the term choice (agenda, interest line, legend), the partialities
// and payment-condition legends, the agenda dialog, the agenda's save step, the payment-calendar
// mail and the payment of documents paid in the act. The rules are Qt-free (PaymentTermChoice,
// SavePaymentAgenda, SendDocumentPaymentCalendar, AffectPaymentOnSave).
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/AffectPaymentOnSave.h"

namespace rt {
class Variant;
}

namespace finance {
class clsDocumentPaymentAgendas;
}  // namespace finance

namespace editor {

class EditorCalls;
class EditorPanel;
struct EditorState;

class PaymentTermsController : public QObject {
public:
    PaymentTermsController(EditorPanel& panel, EditorState& state, EditorCalls& calls);

    // Connects the term, partialities and payment-condition controls (once, with the panel).
    void connectControls();

    // The term choice: the agenda calculated again, the term's interest rate and interest line,
    // the invoice legend; "Personalizado" opens the agenda dialog instead.
    void cboPaymentTerms_Click();
    void chkPartialities_Click();
    void cboPaymentCondition_Click();
    // "." and backspace leave no payment condition selected.
    void cboPaymentCondition_KeyPress(int& keyAscii);
    // The agenda in its dialog; the rows come back only when the dialog changed them.
    void ShowPaymentsAgendaForm();
    bool agendaDialogOpen() const noexcept { return agendaDialogOpen_; }
    // The save steps (inside the window's save transaction; they raise on failure).
    void SavePaymentAgenda();
    std::vector<PaymentKey> AffectPaymentOnSave();
    // The payment-calendar mail (failures shown titled "Error").
    void SendDocumentPaymentCalendar(bool ForceSendMain);
    // The window's SendContractPaymentTerm from the selected term and its template file.
    void SetSendContractPaymentTerm();
    std::string GetStringTag(const std::string& HTMLString, const std::string& TagStart,
                             const std::string& TagStop) const;
    // A refund: types 26 and 33 with chkCustom1 ticked.
    bool Refund() const;
    // The load's step: the window's flag from the module parameter, then SetSendContractPaymentTerm.
    void loadPaymentTermState();

    // The document's instalment agenda (created on first use).
    finance::clsDocumentPaymentAgendas& PaymentAgendas();
    // The interest rate of the chosen term (the load's, then each choice's).
    double InterestPerc() const noexcept { return interestPerc_; }
    void setInterestPerc(double perc) noexcept { interestPerc_ = perc; }

private:
    std::int32_t selectedPaymentTerm() const;
    rt::Variant documentDate() const;
    // The delivery date of the document's papers, else the document date.
    rt::Variant agendaDate() const;

    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
    bool agendaDialogOpen_ = false;
    double interestPerc_ = 0;
    std::shared_ptr<finance::clsDocumentPaymentAgendas> agendas_;
};

}  // namespace editor
