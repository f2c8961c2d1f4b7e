/*
 * Asks for one form of payment and an amount, and leaves the rules to PaymentExternalRules, which
 * supplies the caption, the starting amount, the list entries and the check. Total and
 * PaymentTypeID must be set before loading, since onLoad derives the title and the amount text
 * from them. After OK the caller reads PaymentMethodID() and Amount() from the controls, so the
 * dialog must still exist then.
 */
#include "generation/ui/frmPaymentExternal.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <exception>

#include "generation/PaymentExternalRules.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"

namespace generation {

namespace {

constexpr const char* kPaymentExternalTitle = "Validación";

}  // namespace

frmPaymentExternal::frmPaymentExternal(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmPaymentExternal"));
    setWindowTitle(QStringLiteral("Pago"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(4920, 1860);
    auto* methodLabel = new QLabel(QStringLiteral("Forma de pago"), this);
    placeTwips(methodLabel, 150, 180, 1300, 255);
    cboPaymentMethod = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboPaymentMethod->setObjectName(QStringLiteral("cboPaymentMethod"));
    placeTwips(cboPaymentMethod, 1500, 150, 3200, 315);
    auto* amountLabel = new QLabel(QStringLiteral("Monto"), this);
    placeTwips(amountLabel, 150, 580, 1300, 255);
    txtAmount = new QLineEdit(this);
    txtAmount->setObjectName(QStringLiteral("txtAmount"));
    placeTwips(txtAmount, 1500, 550, 1800, 315);
    // Lets eventFilter below see the focus events of the box without a subclass of QLineEdit.
    txtAmount->installEventFilter(this);
    // A label without text serves as the coloured strip, covering the bottom of the window (1050 +
    // 810 = 1860). It is created before the buttons because Qt stacks later siblings on top.
    auto* band = new QLabel(this);
    band->setStyleSheet(QStringLiteral("background-color: #f0f0f0;"));
    placeTwips(band, 0, 1050, 4920, 810);
    ui::ButtonBandPlace place;
    place.okLeft = 2100;
    place.cancelLeft = 3450;
    place.top = 1230;
    place.width = 1250;
    place.height = 375;
    place.okName = "cmdOk";
    const ui::ButtonBand buttons = addButtonBand(place);
    cmdOk = buttons.ok;
    cmdCancel = buttons.cancel;
}

void frmPaymentExternal::onLoad() {
    setWindowTitle(QString::fromStdString(PaymentExternalRules::Caption(PaymentTypeID)));
    txtAmount->setText(QString::fromStdString(PaymentExternalRules::AmountText(Total)));
    for (const PaymentFormEntry& e : PaymentExternalRules::FormsOfPayment())
        cboPaymentMethod->AddItem(QString::fromStdString(e.ItemValue), e.ItemData, -1);
    // The first form is preselected. With an empty list nothing is chosen, and validateOk passes
    // that on to Check.
    if (cboPaymentMethod->ListCount() > 0) cboPaymentMethod->setListIndex(0);
    Cancelled = true;
}

std::int16_t frmPaymentExternal::PaymentMethodID() const {
    const int at = cboPaymentMethod->ListIndex();
    return static_cast<std::int16_t>(at < 0 ? 0 : cboPaymentMethod->ItemData(at));
}

double frmPaymentExternal::Amount() const { return PaymentExternalRules::Amount(txtAmount->text().toStdString()); }

bool frmPaymentExternal::validateOk() {
    try {
        // Check gets the raw text, the same that Amount() converts later, and returns the message
        // to show, or nothing when the payment is acceptable.
        const std::optional<std::string> refusal =
            PaymentExternalRules::Check(cboPaymentMethod->ListIndex() >= 0, txtAmount->text().toStdString(), Total);
        if (!refusal) return true;
        ui::showInfo(*refusal, kPaymentExternalTitle);
    } catch (const rt::Error& e) {
        ui::tellFailure(e.description(), windowTitle().toStdString());
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), windowTitle().toStdString());
    }
    // Reached after a refusal and after an exception alike: the focus goes to the form of payment,
    // and false keeps the dialog open.
    cboPaymentMethod->setFocus();
    return false;
}

// The selection is delayed by a zero timer because a mouse click goes on to place the cursor after
// the focus event, which would undo it. Passing txtAmount as context drops the call if the box is
// destroyed first. The event itself still goes to the base class.
bool frmPaymentExternal::eventFilter(QObject* watched, QEvent* event) {
    // The whole amount is selected when the box gets the focus, so typing replaces it.
    if (watched == txtAmount && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtAmount, [edit = txtAmount] { edit->selectAll(); });
    return ui::DialogBase::eventFilter(watched, event);
}

}  // namespace generation
