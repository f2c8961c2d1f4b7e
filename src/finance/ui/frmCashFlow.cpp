/*
 * Collects a date, an amount and a rate and passes them to a SplitCashFlowAgendaRow, which decides
 * what may be edited and applies the change. CashFlowDialog sets AllIDs before init(), because
 * onLoad builds the splitter from those ids, and validateOk later applies the form to the same
 * object. The outcome of that step decides whether the dialog closes as accepted, closes as
 * cancelled or stays open.
 */
#include "finance/ui/frmCashFlow.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>
#include <memory>

#include "model/Services.h"
#include "model/services/CashFlowService.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"

namespace finance {

namespace {

constexpr const char* kCashFlowTitle = "Flujo";

// The form an amount has while its field is at rest; cashFlowPlain gives the form used while it is
// being edited.
QString cashFlowStandard(double x) { return QString::fromStdString(rt::Format(rt::Variant(x), "Standard")); }

QString cashFlowPlain(double x) { return QString::fromStdString(rt::CStr(rt::Variant(x))); }

// An rt::Error carries its user text in description(), so that is preferred; other exceptions fall
// back to what().
void cashFlowTell(const std::exception& e, const char* title) {
    if (const auto* err = dynamic_cast<const rt::Error*>(&e))
        ui::tellFailure(err->description(), title);
    else
        ui::tellFailure(e.what(), title);
}

// Adapter that lets code knowing only CashFlowService reach the dialog. The call is qualified
// because the method has the same name as the free function.
class CashFlowDialogService final : public CashFlowService {
public:
    bool CashFlowDialog(const std::string& ids) override { return finance::CashFlowDialog(ids); }
};

}  // namespace

frmCashFlow::frmCashFlow(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmCashFlow"));
    setWindowTitle(QStringLiteral("Flujo de efectivo"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    setFixedSizeTwips(4200, 2100);

    const auto label = [this](const char* name, const char* text, int top) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QString::fromLatin1(name));
        placeTwips(l, 120, top + 30, 1500, 255);
    };
    label("lblDatePayment", "Fecha", 150);
    dtpDatePayment = new ui::NullableDateTimeEdit(this);
    dtpDatePayment->setObjectName(QStringLiteral("dtpDatePayment"));
    placeTwips(dtpDatePayment, 1680, 150, 2300, 315);
    label("lblAmount", "Monto", 570);
    txtAmount = new QLineEdit(this);
    txtAmount->setObjectName(QStringLiteral("txtAmount"));
    txtAmount->setAlignment(Qt::AlignRight);
    txtAmount->installEventFilter(this);
    placeTwips(txtAmount, 1680, 570, 2300, 315);
    label("lblRate", "Tipo de cambio", 990);
    txtRate = new QLineEdit(this);
    txtRate->setObjectName(QStringLiteral("txtRate"));
    txtRate->setAlignment(Qt::AlignRight);
    placeTwips(txtRate, 1680, 990, 2300, 315);

    ui::ButtonBandPlace place;
    place.okLeft = 1440;
    place.cancelLeft = 2760;
    place.top = 1500;
    place.width = 1200;
    place.height = 375;
    const ui::ButtonBand band = addButtonBand(place);
    cmdOK = band.ok;
    cmdCancel = band.cancel;
}

void frmCashFlow::onLoad() {
    Cancelled = true;
    centerOnOwner();
    // Today is only the default; the row's own payment date replaces it below when there is one.
    dtpDatePayment->setValue(QDateTime(QDate::currentDate(), QTime()));
    // An exception here leaves through init() and is reported by CashFlowDialog, which then
    // returns without showing the dialog.
    split_ = std::make_unique<SplitCashFlowAgendaRow>(AllIDs);
    txtAmount->setEnabled(split_->single());
    if (split_->rowFound()) {
        if (!split_->datePayment().isNull() && !split_->datePayment().isEmpty())
            dtpDatePayment->setVariantValue(split_->datePayment());
        txtAmount->setText(cashFlowStandard(split_->rowAmount()));
    }
    txtRate->setEnabled(split_->rateEditable());
    txtRate->setText(cashFlowPlain(split_->projectionRate()));
}

// Swaps the amount between its plain and formatted text as focus enters and leaves. The event
// still goes on to the base class, so the field handles its own focus as usual.
bool frmCashFlow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtAmount) {
        if (event->type() == QEvent::FocusIn) {
            txtAmount->setText(cashFlowPlain(SplitCashFlowAgendaRow::typedNumber(txtAmount->text().toStdString())));
            txtAmount->selectAll();
        } else if (event->type() == QEvent::FocusOut) {
            txtAmount->setText(cashFlowStandard(SplitCashFlowAgendaRow::typedNumber(txtAmount->text().toStdString())));
        }
    }
    return ui::DialogBase::eventFilter(watched, event);
}

// OK: the changes are written here; the dialog hides only after they were.
bool frmCashFlow::validateOk() {
    try {
        if (!split_) return false;
        const rt::Variant date = dtpDatePayment->Value();
        // A date left empty counts as today.
        const double day = date.isNull() || date.isEmpty() ? rt::Today() : rt::CDate(date);
        const SplitCashFlowAgendaRow::Result r =
            split_->apply(day, txtAmount->text().toStdString(), txtRate->text().toStdString());
        switch (r.outcome) {
            case SplitCashFlowAgendaRow::Outcome::Refused:
                ui::showInfo(r.message, kCashFlowTitle);
                // The dialog stays open with the row's amount put back, while the date and rate
                // keep what was typed.
                txtAmount->setText(cashFlowStandard(split_->rowAmount()));
                return false;
            case SplitCashFlowAgendaRow::Outcome::NothingDone:
                ui::showInfo(r.message, kCashFlowTitle);
                // The dialog is left as cancelled, and returning false keeps the OK path from
                // accepting it as well.
                cancel();
                return false;
            case SplitCashFlowAgendaRow::Outcome::Done:
                if (!r.message.empty()) ui::showInfo(r.message, kCashFlowTitle);
                return true;
        }
    } catch (const std::exception& e) {
        // After a failure control falls through to the final return false, so the dialog stays
        // open with the user's input.
        cashFlowTell(e, "Flujo de efectivo");
    }
    return false;
}

bool CashFlowDialog(const std::string& ids) {
    frmCashFlow dlg;
    dlg.AllIDs = ids;
    try {
        dlg.init();
    } catch (const std::exception& e) {
        cashFlowTell(e, "UpdateCashFlow");
        return false;
    }
    dlg.exec();
    // onLoad sets Cancelled to true, so leaving by any way other than an accepted OK reports
    // false.
    return !dlg.Cancelled;
}

void installCashFlowDialog() { document::services().set<CashFlowService>(std::make_shared<CashFlowDialogService>()); }

}  // namespace finance
