// The editor's CFDi header: the CFDi 3.3 receiver fields (payment method, form of payment, CFDi
// use, the payment-complement status), the forms of payment and bank accounts of the tab "CFDI"
// for older documents with their save and reset, and the XML total warning's two buttons. The
// rules are Qt-free (CfdReceiverFields, CfdFormsOfPayment); this controller owns the lists it
// builds on the tab and hands the panel's widgets to those rules.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

#include "editor/CfdFormsOfPayment.h"

namespace engine {
class Engine;
}  // namespace engine
namespace ui {
class ItemDataCombo;
}

namespace editor {

class EditorCalls;
class EditorPanel;
struct EditorState;

class CfdiHeaderController : public QObject {
public:
    CfdiHeaderController(EditorPanel& panel, EditorState& state, EditorCalls& calls);

    // Builds the tab's lists and labels and the warning's buttons (once, with the panel).
    void buildControls();

    // The CFDi 3.3 receiver fields.
    void SetControlsAnexo20v33();
    void AssignCustomerDefaultValue();
    // An egreso relating `DocumentID` takes that CFDi's payment method and form of payment
    // together; other documents keep theirs.
    void AssignRelatedFormaDePago(std::int32_t DocumentID);
    // Each field takes the entry its typed text names (its whole text or its code); false when
    // the text names none (the combo is left as typed: the save refuses it).
    bool SyncPaymentConditionFromText();
    bool SyncFormaDePagoFromText();
    bool SyncUsoCFDIFromText();
    void ShowPaymentComplementStatus();
    // The payment-fields flag the CFDi 3.3 set-up left.
    bool paymentFields() const noexcept { return paymentFields_; }

    // The forms of payment and bank accounts of the tab "CFDI".
    void SetDataCFDI();
    void SaveCFDData();
    void ResetMetodoDePago();
    // The party's default account's codes and accounts into the lists.
    void applyPartyFormsOfPayment();
    const CfdFormsOfPayment& formsOfPayment() const noexcept { return cfd_; }
    // True while the controller itself fills a list (its changes are no user's pick).
    bool listsFilling() const noexcept { return listsFilling_; }

    // The XML total warning's buttons.
    void cmdShowXML_Click();
    void cmdCloseWarningTotalXML_Click();

    // The confirmation key of a document waiting for one (asked when its window opens).
    void ShowCaptcha();
    // The cancellation-reason dialog on the window's reason; after OK the window takes the reason
    // and the date, and the legend the reason's name.
    void ShowDocumentCancellationReason();

    // The texts of a form of payment and an account not identified (the load reads them).
    std::string DefaultMetodoDePagoNoIdentificado;
    std::string DefaultMetodoDePagoNoIdentificadoMP;
    // Reads both from the engine's defaults ("No Identificado" for an empty one).
    void loadMetodoDePagoDefaults(engine::Engine& eng);

private:
    ui::ItemDataCombo* cfdiCombo(const char* name) const;
    void runHandler(const char* title, const std::function<void()>& handler);
    void fillMetodoDePago(const std::string& code);
    void fillFormaDePago(const std::string& code);
    std::int32_t claveID(const char* view, const std::string& code) const;
    std::int32_t customerOfParty(std::int32_t party) const;
    void FillUsoCFDICombo();
    void showFormsOfPayment(bool lists);
    void LoadBankAccounts();
    void lstFormOfPayment_ItemCheck(int index);
    void lstBankAccount_ItemCheck();

    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
    CfdFormsOfPayment cfd_;
    bool listsFilling_ = false;
    bool paymentFields_ = false;
};

}  // namespace editor
