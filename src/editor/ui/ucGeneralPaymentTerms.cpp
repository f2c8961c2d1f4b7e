// The editor's payment terms: the term choice (agenda, interest line, legend), the partialities
// and payment-condition legends, the agenda dialog, the agenda's save step, the payment-calendar
// mail and the payment of documents paid in the act. The rules are Qt-free (PaymentTermChoice,
// SavePaymentAgenda, SendDocumentPaymentCalendar, AffectPaymentOnSave).
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <cmath>
#include <memory>

#include "ModuleParameterAccess.h"
#include "ModuleState.h"
#include "WindowMembers.h"
#include "editor/PaymentTermChoice.h"
#include "finance/PaymentAgendaCopy.h"
#include "finance/clsDocumentPaymentAgendas.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "finance/ui/frmPaymentsAgenda.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/office/MailSettings.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MailDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "ucGeneral.h"

namespace editor {

namespace {

constexpr const char* kTermsTitle = "Condición de pago";

// Reads a window member by name as a whole number. It does not test frm itself, so the methods
// below check Frm before they call it.
std::int32_t windowLong(const rt::ObjectRef& frm, const char* name) {
    return rt::CLng(engine::getValue(windowMember(frm, name)));
}

// The decimal point of the user's locale as a single ASCII character, which keepInterestLine takes
// as a char. A comma locale gives ','. A longer point, or one outside ASCII such as U+066B, falls
// back to '.'.
char userDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 0x80 ? static_cast<char>(point.at(0).unicode()) : '.';
}

// The mail-compose layer: the suite's mail dialog with the HTML body, where the user reviews the
// recipients and the subject and sends it.
void composeInMailDialog(engine::Engine& eng, QWidget* owner, const PaymentCalendarDraft& draft) {
    engine::DataLayer& db = eng.db();
    ui::MailDialog dlg(owner);
    dlg.OutboxFolder = ui::mailOutboxFolder();
    // The lambda holds db by reference. That works because dlg is a local: it is gone before this
    // function returns, while eng still belongs to the caller.
    dlg.LoadSettings = [&db] { return office::loadMailSettings(db); };
    dlg.From = ui::recordMailAddress(db, eng.OwnedBusinessEntityID(), 0);
    dlg.txtTo->setText(ui::qs(draft.To));
    dlg.txtCc->setText(ui::qs(draft.Cc));
    dlg.txtSubject->setText(ui::qs(draft.Subject));
    dlg.setHtml(draft.Html);
    dlg.init();
    dlg.exec();
}

}  // namespace

void ucGeneral::connectPaymentTermControls() {
    // Wraps a handler so that an exception ends in a message titled kTermsTitle. Qt does not
    // support exceptions thrown out of a slot, so a new handler that can throw should be connected
    // through this wrapper too.
    auto guarded = [this](void (ucGeneral::*handler)()) {
        return [this, handler] {
            try {
                (this->*handler)();
            } catch (const std::exception& e) {
                ui::tellFailure(rt::describe(e), kTermsTitle);
            }
        };
    };
    auto* terms = static_cast<ui::ItemDataCombo*>(control(QStringLiteral("cboPaymentTerms")));
    connect(terms, &ui::ItemDataCombo::Click, this, guarded(&ucGeneral::cboPaymentTerms_Click));
    auto* partialities = static_cast<QCheckBox*>(control(QStringLiteral("chkPartialities")));
    connect(partialities, &QCheckBox::clicked, this, guarded(&ucGeneral::chkPartialities_Click));
    auto* condition = static_cast<ui::ItemDataCombo*>(control(QStringLiteral("cboPaymentCondition")));
    connect(condition, &ui::ItemDataCombo::Click, this, guarded(&ucGeneral::cboPaymentCondition_Click));
    connect(condition, &ui::ItemDataCombo::KeyPress, this, [this](int& key) { cboPaymentCondition_KeyPress(key); });
}

std::int32_t ucGeneral::selectedPaymentTerm() const { return comboItemData("cboPaymentTerms"); }

rt::Variant ucGeneral::documentDate() const {
    return static_cast<ui::NullableDateTimeEdit*>(control(QStringLiteral("dtpDateDocument")))->Value();
}

// The date the instalments count from: the delivery date when one is entered, otherwise the
// document date. The calculated agenda and the dialog both use it, so the two start from the same
// day.
rt::Variant ucGeneral::agendaDate() const {
    const rt::Variant delivery =
        static_cast<ui::NullableDateTimeEdit*>(control(QStringLiteral("dtpDateDocDelivery")))->Value();
    return delivery.isNull() ? documentDate() : delivery;
}

// A hand-made term opens the agenda dialog and ends here. Any other term recalculates the agenda,
// then the interest percentage, the legend, the interest line and the contract flag. The tests at
// the top keep selections made during loading from overwriting a stored agenda.
void ucGeneral::cboPaymentTerms_Click() {
    if (!DataLoaded || Loading_ || !Frm) return;
    const std::int32_t term = selectedPaymentTerm();
    if (term == kHandMadePaymentTerm) {
        // While the dialog is open a second selection of the hand-made term must not open another
        // one.
        if (!AgendaDialogOpen_) ShowPaymentsAgendaForm();
        return;
    }
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng) return;
    finance::clsDocumentPaymentAgendas& agenda = PaymentAgendas();
    // Comes before the legend, because paymentTermLegend takes the number of instalments this call
    // leaves in the agenda.
    agenda.CalculatePaymentAgenda(agendaDate(), Total, term);
    PaymentTermInterestPerc = paymentTermInterest(eng->db(), term);
    // The legend is optional: when the function returns none, the text already in txtLegend stays.
    if (const auto legend = paymentTermLegend(eng->CountryID(), windowLong(Frm, "DocRecipient"),
                                              windowLong(Frm, "DocumentTypeID"), agenda.Count()))
        setWidgetText("txtLegend", QString::fromStdString(*legend));
    model::clsDocumentItems& lines = binding_.DocumentItems();
    if (keepInterestLine(lines, PaymentTermInterestPerc, userDecimalSeparator())) {
        // The grid learns the new line count before it is redrawn, since the interest line may
        // have been added or removed. The second refresh shows what UpdateTotal changed.
        grid().setItemCount(lines.Count());
        ui::RefreshGrid(&grid());
        UpdateTotal(true);
        ui::RefreshGrid(&grid());
    }
    SetSendContractPaymentTerm();
}

void ucGeneral::chkPartialities_Click() {
    const auto* box = static_cast<QCheckBox*>(control(QStringLiteral("chkPartialities")));
    // A partially checked box counts as checked, as only Qt::Unchecked gives the other legend.
    setWidgetText("txtLegend", QString::fromStdString(partialitiesLegend(box->checkState() != Qt::Unchecked)));
}

void ucGeneral::cboPaymentCondition_Click() {
    // A user's pick only: the load's and the CFDi fields' own selections keep the legend.
    if (!DataLoaded || Loading_ || cfdListsFilling_) return;
    auto* condition = static_cast<ui::ItemDataCombo*>(control(QStringLiteral("cboPaymentCondition")));
    // An index of -1 means no condition is chosen, as after cboPaymentCondition_KeyPress. The
    // legend is left alone then.
    if (condition->ListIndex() < 0) return;
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng) return;
    setWidgetText("txtLegend", QString::fromStdString(
                                   paymentConditionLegend(eng->db(), condition->ItemData(condition->ListIndex()))));
}

void ucGeneral::cboPaymentCondition_KeyPress(int& keyAscii) {
    // Only the codes 46 and 8 clear the choice; every other key passes without effect here.
    if (keyAscii != 46 && keyAscii != 8) return;
    static_cast<ui::ItemDataCombo*>(control(QStringLiteral("cboPaymentCondition")))->setListIndex(-1);
}

// Lets the user edit a copy of the agenda. PaymentAgendas() is touched only after the dialog
// closes without Cancelled and the copy is Dirty, so cancelling leaves the editor's agenda as it
// was.
void ucGeneral::ShowPaymentsAgendaForm() {
    if (AgendaDialogOpen_) return;
    AgendaDialogOpen_ = true;
    // Lowers AgendaDialogOpen_ on every way out, including the early return on Cancelled and an
    // exception. A flag left raised would block the dialog for the rest of the editor's life.
    struct Lower {
        bool& flag;
        ~Lower() { flag = false; }
    } lower{AgendaDialogOpen_};
    ui::RefreshGrid(&grid());
    auto dlg = std::make_unique<finance::frmPaymentsAgenda>(window());
    dlg->Total = Total;
    dlg->DateDocument = documentDate();
    // Stays false while the dialog is filled and turns true once the terms, the selected index and
    // the row count are in place.
    dlg->DataLoaded = false;
    dlg->DatePayment = agendaDate();
    dlg->DocumentPaymentAgendas = std::make_shared<finance::clsDocumentPaymentAgendas>();
    const double sum = finance::copyPaymentAgenda(PaymentAgendas(), *dlg->DocumentPaymentAgendas);
    dlg->init();
    auto* terms = static_cast<ui::ItemDataCombo*>(control(QStringLiteral("cboPaymentTerms")));
    dlg->cboPaymentTerms->Clear();
    // The terms are copied in the same order, so a list index means the same term in both combos.
    // The index is passed in below and handed back at the end on that basis.
    for (int i = 0; i < terms->ListCount(); ++i) dlg->cboPaymentTerms->AddItem(terms->List(i), terms->ItemData(i), -1);
    dlg->cboPaymentTerms->setListIndex(terms->ListIndex());
    const std::int32_t rows = dlg->DocumentPaymentAgendas->Count();
    dlg->jgdItems->setItemCount(rows);
    dlg->DataLoaded = true;
    // Rows are recalculated only when they miss the total by more than 0.1. With a Total of 1000,
    // rows adding up to 999.95 stay as they are, while rows adding up to 900 are recalculated. An
    // empty agenda is left empty.
    if (rows > 0 && std::fabs(Total - sum) > 0.1) dlg->RecalcAll();
    dlg->exec();
    if (dlg->Cancelled) return;
    if (dlg->DocumentPaymentAgendas->Dirty) {
        // Cleared before the copy so that the editor's agenda ends up with the dialog's rows
        // alone. Dirty is raised last, after both steps that alter the agenda.
        PaymentAgendas().Clear();
        finance::copyPaymentAgenda(*dlg->DocumentPaymentAgendas, PaymentAgendas());
        PaymentAgendas().Dirty = true;
    }
    const bool loaded = DataLoaded;
    // With DataLoaded lowered, a Click raised by this selection returns at once in
    // cboPaymentTerms_Click. Otherwise it could recalculate the agenda just edited by hand. The
    // earlier value is put back, not simply true.
    DataLoaded = false;
    terms->setListIndex(dlg->cboPaymentTerms->ListIndex());
    DataLoaded = loaded;
}

// Collects the header values and passes them to the free function of the same name. The editor::
// prefix is needed, because inside the class the plain name finds this method. Without a window
// the document ID is 0.
void ucGeneral::SavePaymentAgenda() {
    PaymentAgendaSaveFacts facts;
    facts.DateDocument = documentDate();
    facts.Total = Total;
    facts.CurrencyID = CurrencyID();
    facts.PaymentTermID = selectedPaymentTerm();
    facts.DocumentID = Frm ? windowLong(Frm, "ID") : 0;
    editor::SavePaymentAgenda(PaymentAgendas(), facts, [](const std::string& text) { ui::showExclamation(text, "Agenda de pagos"); });
}

void ucGeneral::SendDocumentPaymentCalendar(bool ForceSendMain) {
    try {
        const std::shared_ptr<engine::Engine> eng = engineInUse();
        // Raised inside the try, so a missing engine or window is reported by the same message as
        // any later failure.
        if (!eng || !Frm) rt::raise(rt::err::ObjectVariableNotSet);
        PaymentCalendarFacts facts;
        facts.DocumentID = windowLong(Frm, "ID");
        // Passed separately from the term ID, so the rules can tell whether an entry is selected
        // at all.
        facts.TermSelected = static_cast<ui::ItemDataCombo*>(control(QStringLiteral("cboPaymentTerms")))->ListIndex() >= 0;
        facts.PaymentTermID = selectedPaymentTerm();
        facts.BusinessEntityID = BusinessEntityID;
        facts.Subject = document::GetModuleParameterValue("PaymentTermContractTitle", rt::Variant(Frm));
        facts.ForceSendMain = ForceSendMain;
        const MergeHtml merge = [](const std::string& sql, const std::string& html) {
            return rt::CStr(rt::callMethod(rt::Variant(document::GetHTMLReport()), "GetHtml3",
                                           {rt::Variant(sql), rt::Variant(html)}));
        };
        // A composer supplied by paymentCalendarComposer takes precedence; the mail dialog is used
        // only when there is none. The fallback holds eng by reference and so must not outlive
        // this call.
        ComposeMail compose = paymentCalendarComposer();
        if (!compose)
            compose = [&eng, this](const PaymentCalendarDraft& draft) { composeInMailDialog(*eng, window(), draft); };
        editor::SendDocumentPaymentCalendar(eng->db(), facts, merge, compose);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "Error");
    }
}

// Works out whether the selected term offers a contract to send and writes the answer to the
// window. Errors are swallowed in each step, so a failure here does not interrupt the term choice
// or the load that called it.
void ucGeneral::SetSendContractPaymentTerm() {
    if (!Frm) return;
    const rt::Variant window(Frm);
    std::int32_t term = 0;
    try {
        term = selectedPaymentTerm();
    } catch (...) {
    }
    // Starts as true and keeps that value if the lookup below throws. A term of 0 or less,
    // including one that could not be read, gives false without asking the database.
    bool offered = true;
    if (term <= 0) offered = false;
    else
        try {
            const std::shared_ptr<engine::Engine> eng = engineInUse();
            const std::string path =
                eng ? engine::textOf(eng->db().DLookup("HTMLFile", "engPaymentTerm", "PaymentTermID=?", {rt::Variant(term)}))
                    : std::string();
            offered = sendContractPaymentTerm(term, path);
        } catch (...) {
        }
    try {
        rt::letProperty(window, "SendContractPaymentTerm", rt::Variant(offered));
    } catch (...) {
    }
}

std::string ucGeneral::GetStringTag(const std::string& HTMLString, const std::string& TagStart,
                                    const std::string& TagStop) const {
    return editor::GetStringTag(HTMLString, TagStart, TagStop);
}

// Gathers the module's parameters and the document's IDs, then leaves the payment to the free
// function and returns its keys. Errors are not caught here, so the caller must handle them.
std::vector<PaymentKey> ucGeneral::AffectPaymentOnSave() {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng || !Frm) rt::raise(rt::err::ObjectVariableNotSet);
    const rt::Variant window(Frm);
    PaymentOnSaveFacts facts;
    facts.Payment = document::GetNumericModuleParameter("Payment", window);
    facts.FinancialAffectation = document::GetNumericModuleParameter("FinancialAffectation", window);
    facts.Totals = document::GetNumericModuleParameter("Totals", window);
    facts.DocumentTypeID = windowLong(Frm, "DocumentTypeID");
    facts.DocumentID = windowLong(Frm, "ID");
    return editor::AffectPaymentOnSave(eng->db(), facts, binding_.DocumentItems(), paymentHooks());
}

// Frm is tested first because windowLong needs a window. A missing chkCustom1, or a control of
// another type, counts as unchecked.
bool ucGeneral::Refund() const {
    const auto* box = qobject_cast<const QCheckBox*>(control(QStringLiteral("chkCustom1")));
    return Frm && editor::Refund(windowLong(Frm, "DocumentTypeID"), box && box->checkState() != Qt::Unchecked);
}

void ucGeneral::loadPaymentTermState() {
    if (!Frm) return;
    const rt::Variant window(Frm);
    // The module's setting goes in first, and SetSendContractPaymentTerm then replaces it with the
    // answer for the selected term. Swapping the two would let the module's setting win.
    setWindowMember(Frm, "SendContractPaymentTerm",
                    rt::Variant(document::GetModuleParameterValue("SendContractPaymentTerm", window) == "1"));
    SetSendContractPaymentTerm();
}

}  // namespace editor
