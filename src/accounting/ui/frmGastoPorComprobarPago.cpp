/*
 * Collects one payment for a selection of received CFDi and passes it to
 * GastoPorComprobarPagoForm, which checks and stores it. onLoad creates that form from AllIDs, so
 * AllIDs must be set before init. The visibility of the rate and card boxes is part of the answer,
 * not mere layout: validateOk reports it to the rules along with the texts. Checking comes before
 * writing, and both work on the same answer object.
 */
#include "accounting/ui/frmGastoPorComprobarPago.h"

#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "accounting/ExpensePaymentMethods.h"
#include "accounting/GastoPorComprobarPagoForm.h"
#include "model/EngineAccess.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/QtConvert.h"

namespace accounting {

namespace {

constexpr const char* kPagoTitle = "Gasto de tercero - Pago";

QLabel* pagoLabel(QWidget* owner, const char* name, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), owner);
    label->setObjectName(QString::fromUtf8(name));
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

QLineEdit* pagoBox(QWidget* owner, const char* name) {
    auto* box = new QLineEdit(owner);
    box->setObjectName(QString::fromUtf8(name));
    return box;
}

QString pagoText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

frmGastoPorComprobarPago::frmGastoPorComprobarPago(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmGastoPorComprobarPago"));
    setWindowTitle(QString::fromUtf8(kPagoTitle));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow();
    setFixedSizeTwips(5025, 3090);
    useWhiteBackground();

    // Created before the buttons, because Qt stacks later siblings on top and the buttons lie on
    // this band. It runs from -30 to 5055 in a window 5025 wide, so its side borders fall outside
    // the view.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(
        QStringLiteral("QFrame#Shape1 { background: rgb(176, 215, 240); border: 1px solid rgb(153, 153, 153); }"));
    placeTwips(Shape1, -30, 2370, 5085, 720);

    lblDescription = pagoLabel(this, "lblDescription", "");
    QFont bold = lblDescription->font();
    bold.setBold(true);
    lblDescription->setFont(bold);
    lblDescription->setWordWrap(true);
    placeTwips(lblDescription, 120, 90, 4785, 450);

    lblDate = pagoLabel(this, "lblDate", "Fecha");
    placeTwips(lblDate, 120, 660, 1400, 255);
    dtpDatePayment = new ui::NullableDateTimeEdit(this, ui::NullableDateTimeEdit::ShortDate, true);
    dtpDatePayment->setObjectName(QStringLiteral("dtpDatePayment"));
    placeTwips(dtpDatePayment, 1560, 600, 1815, 315);

    lblAmount = pagoLabel(this, "lblAmount", "Monto");
    placeTwips(lblAmount, 120, 990, 1400, 255);
    txtAmount = pagoBox(this, "txtAmount");
    txtAmount->setAlignment(Qt::AlignRight);
    placeTwips(txtAmount, 1560, 930, 1335, 315);
    lblRate = pagoLabel(this, "lblRate", "T.C.");
    placeTwips(lblRate, 3030, 990, 450, 255);
    txtRate = pagoBox(this, "txtRate");
    txtRate->setAlignment(Qt::AlignRight);
    placeTwips(txtRate, 3480, 930, 855, 315);

    lblMetodoDePago = pagoLabel(this, "lblMetodoDePago", "Método de pago");
    placeTwips(lblMetodoDePago, 120, 1320, 1400, 255);
    cboMetodoDePago = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboMetodoDePago->setObjectName(QStringLiteral("cboMetodoDePago"));
    placeTwips(cboMetodoDePago, 1560, 1260, 2775, 315);

    lblFinancialEntity = pagoLabel(this, "lblFinancialEntity", "Tarjeta");
    placeTwips(lblFinancialEntity, 120, 1650, 1400, 255);
    cboFinancialEntity = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboFinancialEntity->setObjectName(QStringLiteral("cboFinancialEntity"));
    placeTwips(cboFinancialEntity, 1560, 1590, 3345, 315);

    lblReferencia = pagoLabel(this, "lblReferencia", "Referencia");
    placeTwips(lblReferencia, 120, 1980, 1400, 255);
    txtReferencia = pagoBox(this, "txtReferencia");
    placeTwips(txtReferencia, 1560, 1920, 3345, 315);

    // These boxes start hidden: the rate pair is shown by onLoad when the selection calls for it,
    // the other four by methodChosen. Hiding them explicitly also gives isHidden, read in
    // validateOk, a definite value.
    for (QWidget* w : std::initializer_list<QWidget*>{lblRate, txtRate, lblFinancialEntity, cboFinancialEntity,
                                                      lblReferencia, txtReferencia})
        w->setVisible(false);

    const ui::ButtonBand band =
        addButtonBand({.okLeft = 2520, .cancelLeft = 3720, .top = 2520, .width = 1110, .height = 360});
    cmdOK = band.ok;
    cmdCancel = band.cancel;

    // The amount and rate boxes change their text on focus events, which QLineEdit does not offer
    // as signals, so the dialog filters them.
    txtAmount->installEventFilter(this);
    txtRate->installEventFilter(this);
    connect(cboMetodoDePago, &ui::ItemDataCombo::Click, this, [this] { methodChosen(); });
}

// Defined here because the header only forward-declares GastoPorComprobarPagoForm, and unique_ptr
// needs the complete type to delete it.
frmGastoPorComprobarPago::~frmGastoPorComprobarPago() = default;

void frmGastoPorComprobarPago::onLoad() {
    centerOnOwner();
    dtpDatePayment->setValue(QDateTime::currentDateTime());  // the time a date ticked later keeps
    dtpDatePayment->setValue(std::nullopt);
    for (const ExpensePaymentMethod& m : expensePaymentMethods())
        cboMetodoDePago->AddItem(QString::fromUtf8(m.text), m.code, -1);
    // A method is preselected, so the user starts from the first entry of expensePaymentMethods.
    cboMetodoDePago->setListIndex(0);
    // The form, its texts and the card list succeed or fail together. If one of them throws, the
    // form is dropped and OK is disabled, so no payment can be stored from a half-filled dialog.
    try {
        form_ = std::make_unique<GastoPorComprobarPagoForm>(AllIDs);
        const PaymentSelection shown = form_->load();
        lblDescription->setText(pagoText(shown.description));
        txtAmount->setText(pagoText(shown.amountText));
        // A disabled amount is still shown, and validateOk passes the enabled state on so the
        // rules can tell a fixed amount from a typed one.
        txtAmount->setEnabled(shown.amountEnabled);
        if (!shown.amountEnabled) txtAmount->setStyleSheet(QStringLiteral("QLineEdit { background: palette(mid); }"));
        txtRate->setText(pagoText(shown.rateText));
        lblRate->setVisible(shown.rateShown);
        txtRate->setVisible(shown.rateShown);
        for (const ExpenseCard& card : expenseCards())
            cboFinancialEntity->AddItem(pagoText(card.FinancialEntityName), card.FinancialEntityID, -1);
    } catch (const std::exception& e) {
        // validateOk tests for this null pointer, so an OK that still arrives is refused without
        // touching the form.
        form_.reset();
        cmdOK->setEnabled(false);
        model::showFailure(kPagoTitle, e);
    }
    Cancelled = true;
}

void frmGastoPorComprobarPago::methodChosen() {
    const int index = cboMetodoDePago->ListIndex();
    // The index is tested first because ItemData needs an existing entry. With no method chosen,
    // the card and reference boxes are hidden.
    const bool card = index >= 0 && showsCardBoxes(cboMetodoDePago->ItemData(index));
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblFinancialEntity, cboFinancialEntity, lblReferencia, txtReferencia})
        w->setVisible(card);
}

// Rewrites the text of the two number boxes as the focus moves. The event is then passed on, so
// the box still does its own focus handling.
bool frmGastoPorComprobarPago::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtAmount || watched == txtRate) {
        // The cast holds because both watched members are QLineEdit objects.
        auto* box = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusIn) {
            box->setText(pagoText(GastoPorComprobarPagoForm::amountWhileFocused(box->text().toStdString())));
            // With the whole text selected, typing replaces the old number.
            box->selectAll();
        } else if (event->type() == QEvent::FocusOut && box == txtAmount) {
            box->setText(pagoText(GastoPorComprobarPagoForm::amountLeft(box->text().toStdString())));
        }
    }
    return DialogBase::eventFilter(watched, event);
}

bool frmGastoPorComprobarPago::validateOk() {
    if (!form_) return false;
    PaymentAnswer answer;
    answer.datePayment = ui::dateVariant(dtpDatePayment->value());
    answer.amountEnabled = txtAmount->isEnabled();
    answer.amountText = txtAmount->text().toStdString();
    // isHidden tells whether this box itself was hidden. isVisible would also be false whenever
    // the dialog is not on screen.
    answer.rateShown = !txtRate->isHidden();
    answer.rateText = txtRate->text().toStdString();
    const int method = cboMetodoDePago->ListIndex();
    // No selection is reported as method 0.
    answer.method = method >= 0 ? cboMetodoDePago->ItemData(method) : 0;
    const int card = cboFinancialEntity->ListIndex();
    // Without a selected card, the answer keeps its initial card value. The choice is sent even
    // while the combo is hidden, and cardShown lets the rules tell the two cases apart.
    if (card >= 0) answer.card = cboFinancialEntity->ItemData(card);
    answer.cardShown = !cboFinancialEntity->isHidden();
    answer.referencia = txtReferencia->text().toStdString();

    GastoPorComprobarPagoForm::Field field = GastoPorComprobarPagoForm::Field::None;
    const std::string refusal = form_->refusal(answer, field);
    // The texts go back into the boxes whether or not the answer is refused, so the user sees the
    // values that were checked and that write receives.
    txtAmount->setText(pagoText(answer.amountText));
    txtRate->setText(pagoText(answer.rateText));
    if (!refusal.empty()) {
        ui::showInfo(refusal, "Validación");
        // Only the amount and card boxes can be given the focus. A refusal for another reason just
        // shows its message.
        if (field == GastoPorComprobarPagoForm::Field::Amount) txtAmount->setFocus();
        if (field == GastoPorComprobarPagoForm::Field::Card) cboFinancialEntity->setFocus();
        return false;
    }
    try {
        // Reached only with an accepted answer. A failure returns false, so the user can correct
        // the entries or try again.
        form_->write(answer);
    } catch (const std::exception& e) {
        model::showFailure(kPagoTitle, e);
        return false;
    }
    return true;
}

}  // namespace accounting
