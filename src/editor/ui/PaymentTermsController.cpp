/*
 * Turns the choice of a payment term into a recalculated instalment agenda, an interest rate and
 * line, a legend and the window's SendContractPaymentTerm flag. Control handlers enter through the
 * connections made once at start, while the save, load and mail steps are called from outside. The
 * handlers share one agenda object, created on first use, which the term choice recalculates, the
 * dialog edits as a copy and the save step hands on. DataLoaded and Loading gate the combo
 * handlers, so selections made by code while either says the panel is not ready change nothing.
 */
#include "editor/ui/PaymentTermsController.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <cmath>
#include <memory>

#include "editor/PaymentCalendarMailService.h"
#include "editor/PaymentTermChoice.h"
#include "editor/SavePaymentAgenda.h"
#include "editor/SendDocumentPaymentCalendar.h"
#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/WindowMembers.h"
#include "finance/PaymentAgendaCopy.h"
#include "finance/clsDocumentPaymentAgendas.h"
#include "finance/ui/frmPaymentsAgenda.h"
#include "host/ModuleParameterAccess.h"
#include "host/ModuleState.h"
#include "model/Services.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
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

namespace editor {

namespace {

constexpr const char* kTermsTitle = "Condición de pago";

// Gives the locale's decimal mark as a plain char. A mark that is not one single ASCII character
// falls back to '.': a "," locale gives ',', while the Arabic mark U+066B gives '.'.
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
    // Capturing the reference is sound because the dialog is local and exec() returns before this
    // function does, so the data layer outlives each use.
    dlg.LoadSettings = [&db] { return office::loadMailSettings(db); };
    dlg.From = ui::companyMailSender(db, eng.OwnedBusinessEntityID());
    dlg.txtTo->setText(ui::qs(draft.To));
    dlg.txtCc->setText(ui::qs(draft.Cc));
    dlg.txtSubject->setText(ui::qs(draft.Subject));
    dlg.setHtml(draft.Html);
    dlg.init();
    dlg.exec();
}

}  // namespace

PaymentTermsController::PaymentTermsController(EditorPanel& panel, EditorState& state, EditorCalls& calls)
    : p_(panel), s_(state), c_(calls) {}

void PaymentTermsController::connectControls() {
    // Wraps a handler so that a std::exception ends in a message box; Qt does not support
    // exceptions thrown through its signal delivery.
    auto guarded = [this](void (PaymentTermsController::*handler)()) {
        return [this, handler] {
            try {
                (this->*handler)();
            } catch (const std::exception& e) {
                ui::tellFailure(rt::describe(e), kTermsTitle);
            }
        };
    };
    auto* terms = &p_.ctl<ui::ItemDataCombo>("cboPaymentTerms");
    connect(terms, &ui::ItemDataCombo::Click, this, guarded(&PaymentTermsController::cboPaymentTerms_Click));
    auto* partialities = &p_.ctl<QCheckBox>("chkPartialities");
    connect(partialities, &QCheckBox::clicked, this, guarded(&PaymentTermsController::chkPartialities_Click));
    auto* condition = &p_.ctl<ui::ItemDataCombo>("cboPaymentCondition");
    connect(condition, &ui::ItemDataCombo::Click, this, guarded(&PaymentTermsController::cboPaymentCondition_Click));
    // Connected directly because the wrapper above only takes handlers without arguments, and this
    // one receives the key by reference.
    connect(condition, &ui::ItemDataCombo::KeyPress, this, [this](int& key) { cboPaymentCondition_KeyPress(key); });
}

std::int32_t PaymentTermsController::selectedPaymentTerm() const { return p_.comboItemData("cboPaymentTerms"); }

rt::Variant PaymentTermsController::documentDate() const {
    return p_.ctl<ui::NullableDateTimeEdit>("dtpDateDocument").Value();
}

rt::Variant PaymentTermsController::agendaDate() const {
    // Instalments count from the delivery date when there is one: with a document of 3 March
    // delivered on 10 March the agenda starts from 10 March, and with a null delivery from 3
    // March.
    const rt::Variant delivery = p_.ctl<ui::NullableDateTimeEdit>("dtpDateDocDelivery").Value();
    return delivery.isNull() ? documentDate() : delivery;
}

void PaymentTermsController::cboPaymentTerms_Click() {
    if (!p_.dataLoaded() || s_.Loading || !p_.form()) return;
    const std::int32_t term = selectedPaymentTerm();
    // The hand-made term has no rule to calculate from, so the rows come from the dialog.
    // Returning here leaves the interest, the legend and the contract flag as they were.
    if (term == kHandMadePaymentTerm) {
        if (!agendaDialogOpen_) ShowPaymentsAgendaForm();
        return;
    }
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) return;
    finance::clsDocumentPaymentAgendas& agenda = PaymentAgendas();
    // Must come before the legend, which depends on how many instalments the agenda now holds.
    agenda.CalculatePaymentAgenda(agendaDate(), s_.Total, term);
    interestPerc_ = paymentTermInterest(eng->db(), term);
    // An empty result means the legend text already in the box stays.
    if (const auto legend = paymentTermLegend(eng->CountryID(), windowId(p_.form(), "DocRecipient"),
                                              windowId(p_.form(), "DocumentTypeID"), agenda.Count()))
        p_.setWidgetText("txtLegend", QString::fromStdString(*legend));
    model::clsDocumentItems& lines = p_.items().DocumentItems();
    // The grid and the total are brought up to date only when the lines changed. The row count is
    // set first so that the grid matches the collection, and the second refresh shows what the
    // total's update altered.
    if (keepInterestLine(lines, interestPerc_, userDecimalSeparator(), interestProductID(eng->db()))) {
        p_.grid().setItemCount(lines.Count());
        ui::RefreshGrid(&p_.grid());
        c_.UpdateTotal(true);
        ui::RefreshGrid(&p_.grid());
    }
    SetSendContractPaymentTerm();
}

void PaymentTermsController::chkPartialities_Click() {
    const auto* box = &p_.ctl<QCheckBox>("chkPartialities");
    // A partially checked box counts as ticked, since only Unchecked is taken as off.
    p_.setWidgetText("txtLegend", QString::fromStdString(partialitiesLegend(box->checkState() != Qt::Unchecked)));
}

void PaymentTermsController::cboPaymentCondition_Click() {
    // A user's pick only: the load's and the CFDi fields' own selections keep the legend.
    if (!p_.dataLoaded() || s_.Loading || c_.cfdiListsFilling()) return;
    auto* condition = &p_.ctl<ui::ItemDataCombo>("cboPaymentCondition");
    // With nothing selected there is no item data to look up, so the legend stays; this also
    // covers the -1 set by the key handler.
    if (condition->ListIndex() < 0) return;
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) return;
    p_.setWidgetText("txtLegend", QString::fromStdString(
                                      paymentConditionLegend(eng->db(), condition->ItemData(condition->ListIndex()))));
}

void PaymentTermsController::cboPaymentCondition_KeyPress(int& keyAscii) {
    // 46 is the character code of "." and 8 that of backspace; other keys pass through untouched.
    if (keyAscii != 46 && keyAscii != 8) return;
    p_.ctl<ui::ItemDataCombo>("cboPaymentCondition").setListIndex(-1);
}

void PaymentTermsController::ShowPaymentsAgendaForm() {
    if (agendaDialogOpen_) return;
    agendaDialogOpen_ = true;
    // Lowers the flag on each way out, including a cancel or an exception; otherwise the dialog
    // could not be opened again.
    struct Lower {
        bool& flag;
        ~Lower() { flag = false; }
    } lower{agendaDialogOpen_};
    ui::RefreshGrid(&p_.grid());
    auto dlg = std::make_unique<finance::frmPaymentsAgenda>(p_.panel().window());
    dlg->Total = s_.Total;
    dlg->DateDocument = documentDate();
    dlg->DataLoaded = false;
    dlg->DatePayment = agendaDate();
    // The dialog works on its own copy, so cancelling leaves the document's agenda intact.
    dlg->DocumentPaymentAgendas = std::make_shared<finance::clsDocumentPaymentAgendas>();
    const double sum = finance::copyPaymentAgenda(PaymentAgendas(), *dlg->DocumentPaymentAgendas);
    dlg->init();
    auto* terms = &p_.ctl<ui::ItemDataCombo>("cboPaymentTerms");
    dlg->cboPaymentTerms->Clear();
    // The entries are copied in the same order, which lets a list index be carried between the two
    // combos in both directions.
    for (int i = 0; i < terms->ListCount(); ++i) dlg->cboPaymentTerms->AddItem(terms->List(i), terms->ItemData(i), -1);
    dlg->cboPaymentTerms->setListIndex(terms->ListIndex());
    const std::int32_t rows = dlg->DocumentPaymentAgendas->Count();
    dlg->jgdItems->setItemCount(rows);
    dlg->DataLoaded = true;
    // Rows that no longer add up to the total are recalculated, with 0.1 allowed for rounding. For
    // a total of 1000, rows adding up to 999.95 are kept and rows adding up to 990 are
    // recalculated. An empty agenda is left empty.
    if (rows > 0 && std::fabs(s_.Total - sum) > 0.1) dlg->RecalcAll();
    dlg->exec();
    if (dlg->Cancelled) return;
    // Without changes the document's rows stay as they are, though the term chosen in the dialog
    // is still taken over below.
    if (dlg->DocumentPaymentAgendas->Dirty) {
        PaymentAgendas().Clear();
        finance::copyPaymentAgenda(*dlg->DocumentPaymentAgendas, PaymentAgendas());
        // Set after the copy, so the agenda ends up marked as changed whatever Clear and the copy
        // do to the flag.
        PaymentAgendas().Dirty = true;
    }
    const bool loaded = p_.dataLoaded();
    // While this is false the term handler returns at its first check, so taking over the dialog's
    // term cannot recalculate the agenda over the rows just accepted. The earlier value is put
    // back afterwards.
    p_.panel().DataLoaded = false;
    terms->setListIndex(dlg->cboPaymentTerms->ListIndex());
    p_.panel().DataLoaded = loaded;
}

void PaymentTermsController::SavePaymentAgenda() {
    PaymentAgendaSaveFacts facts;
    facts.DateDocument = documentDate();
    facts.Total = s_.Total;
    facts.CurrencyID = p_.CurrencyID();
    facts.PaymentTermID = selectedPaymentTerm();
    facts.DocumentID = p_.form() ? windowId(p_.form(), "ID") : 0;
    // The editor:: prefix is needed because the method of the same name hides the free function.
    // The callback shows the texts that the rules report.
    editor::SavePaymentAgenda(PaymentAgendas(), facts,
                              [](const std::string& text) { ui::showExclamation(text, "Agenda de pagos"); });
}

void PaymentTermsController::SendDocumentPaymentCalendar(bool ForceSendMain) {
    try {
        const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
        // Raised inside the try, so a missing engine or window reaches the user as a message like
        // other failures.
        if (!eng || !p_.form()) rt::raise(rt::err::ObjectVariableNotSet);
        PaymentCalendarFacts facts;
        facts.DocumentID = windowId(p_.form(), "ID");
        facts.TermSelected = p_.ctl<ui::ItemDataCombo>("cboPaymentTerms").ListIndex() >= 0;
        facts.PaymentTermID = selectedPaymentTerm();
        facts.BusinessEntityID = s_.BusinessEntityID;
        facts.Subject = document::GetModuleParameterValue("PaymentTermContractTitle", rt::Variant(p_.form()));
        facts.ForceSendMain = ForceSendMain;
        // The report object is called by method name at run time, and its result is converted to a
        // string for the mail body.
        const MergeHtml merge = [](const std::string& sql, const std::string& html) {
            return rt::CStr(rt::callMethod(rt::Variant(document::GetHTMLReport()), "GetHtml3",
                                           {rt::Variant(sql), rt::Variant(html)}));
        };
        ComposeMail compose = [&eng, this](const PaymentCalendarDraft& draft) {
            composeInMailDialog(*eng, p_.panel().window(), draft);
        };
        // An installed mail service takes the place of the dialog; without one the user reviews
        // the draft in the dialog.
        if (auto* installed = document::services().get<PaymentCalendarMailService>())
            compose = [installed](const PaymentCalendarDraft& draft) { installed->ComposeMail(draft); };
        editor::SendDocumentPaymentCalendar(eng->db(), facts, merge, compose);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "Error");
    }
}

void PaymentTermsController::SetSendContractPaymentTerm() {
    if (!p_.form()) return;
    const rt::Variant window(p_.form());
    std::int32_t term = 0;
    try {
        // A selection that cannot be read leaves the term at 0, which counts as no term and turns
        // the flag off.
        term = selectedPaymentTerm();
    } catch (...) {
    }
    bool offered = true;
    // Zero and negative terms give false without a lookup. For a positive term the template path
    // decides, and if the lookup throws, the initial true stands.
    if (term <= 0)
        offered = false;
    else
        try {
            const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
            const std::string path = eng ? engine::textOf(eng->db().DLookup("HTMLFile", "engPaymentTerm",
                                                                            "PaymentTermID=?", {rt::Variant(term)}))
                                         : std::string();
            offered = sendContractPaymentTerm(term, path);
        } catch (...) {
        }
    try {
        // A window that does not accept the property is passed over, so the term choice and the
        // load carry on.
        rt::letProperty(window, "SendContractPaymentTerm", rt::Variant(offered));
    } catch (...) {
    }
}

std::string PaymentTermsController::GetStringTag(const std::string& HTMLString, const std::string& TagStart,
                                                 const std::string& TagStop) const {
    return editor::GetStringTag(HTMLString, TagStart, TagStop);
}

std::vector<PaymentKey> PaymentTermsController::AffectPaymentOnSave() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    // Nothing is caught in this method, so errors travel up to the caller and can stop the save.
    if (!eng || !p_.form()) rt::raise(rt::err::ObjectVariableNotSet);
    const rt::Variant window(p_.form());
    PaymentOnSaveFacts facts;
    facts.Payment = document::GetNumericModuleParameter("Payment", window);
    facts.FinancialAffectation = document::GetNumericModuleParameter("FinancialAffectation", window);
    facts.Totals = document::GetNumericModuleParameter("Totals", window);
    facts.DocumentTypeID = windowId(p_.form(), "DocumentTypeID");
    facts.DocumentID = windowId(p_.form(), "ID");
    return editor::AffectPaymentOnSave(eng->db(), facts, p_.items().DocumentItems(), &c_.paymentsOnSave());
}

bool PaymentTermsController::Refund() const {
    const auto* box = &p_.ctl<QCheckBox>(QStringLiteral("chkCustom1"));
    // The window is tested first, because its document type can only be read when there is one;
    // without a window the answer is false.
    return p_.form() && editor::Refund(windowId(p_.form(), "DocumentTypeID"), box->checkState() != Qt::Unchecked);
}

void PaymentTermsController::loadPaymentTermState() {
    if (!p_.form()) return;
    const rt::Variant window(p_.form());
    // Only the exact text "1" counts as true. The call below then writes the selected term's own
    // answer over this value, so the order matters.
    setWindowMember(p_.form(), "SendContractPaymentTerm",
                    rt::Variant(document::GetModuleParameterValue("SendContractPaymentTerm", window) == "1"));
    SetSendContractPaymentTerm();
}

finance::clsDocumentPaymentAgendas& PaymentTermsController::PaymentAgendas() {
    // The object is created once and then kept: the dialog's result is copied into it rather than
    // replacing it, so references handed out earlier stay valid while the controller lives.
    if (!agendas_) agendas_ = std::make_shared<finance::clsDocumentPaymentAgendas>();
    return *agendas_;
}

}  // namespace editor
