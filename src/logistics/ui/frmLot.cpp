/*
 * Builds the lot dialog and passes its input to capture_, which answers with what to list, clear,
 * refill and focus. onLoad copies the public fields into capture_ and opens it before reading any
 * entry, so the caller must set those fields before the dialog loads. addLot and removeLot then
 * change capture_ and the list box together, and okClicked reads the line total back into
 * Quantity. capture_ is given raw pointers to Lots and AvailableLots, so neither shared pointer
 * should be replaced after loading.
 */
#include "logistics/ui/frmLot.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "model/EngineAccess.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "runtime/Convert.h"

namespace logistics {

namespace {

QString lotQs(const std::string& s) { return QString::fromStdString(s); }

// A date picker's day as a date serial (the picker shows no time).
double pickedSerial(const ui::NullableDateTimeEdit* picker) {
    // An empty picker counts as today.
    const QDate d = picker->value() ? picker->value()->date() : QDate::currentDate();
    // Days run from 30 December 1899, so 1 January 1900 gives 2.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(d));
}

}  // namespace

frmLot::frmLot(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmLot"));
    setWindowTitle(QStringLiteral("Lotes y caducidad"));
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(4665, 5475);

    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto label = [this](const QString& text, int x, int y, const char* name = nullptr) {
        auto* l = new QLabel(text, this);
        if (name) l->setObjectName(QString::fromLatin1(name));
        placeTwips(l, x, y, 1350, 255);
        return l;
    };
    // The footer band behind "Aceptar".
    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("shpFooter"));
    footer->setStyleSheet(QStringLiteral("QFrame#shpFooter { background: #C1D9F1; border: 1px solid #999999; }"));
    placeTwips(footer, 0, 4830, 4665, 735);

    label(QStringLiteral("Cantidad"), 210, 180, "lblQuantity");
    txtQuantity = named(new QLineEdit(this), "txtQuantity");
    placeTwips(txtQuantity, 1590, 120, 1245, 315);
    label(QStringLiteral("No. de Lote"), 210, 540, "lblLot");
    cboLots = named(new ui::ItemDataCombo(this, ui::ItemDataCombo::Editable), "cboLots");
    placeTwips(cboLots, 1590, 480, 2865, 315);
    lblExpirationDate = label(QStringLiteral("Fecha caducidad"), 210, 900, "lblExpirationDate");
    dtpExpirationDate = named(new ui::NullableDateTimeEdit(this), "dtpExpirationDate");
    placeTwips(dtpExpirationDate, 1590, 840, 1245, 315);
    cmdAdd = named(new QPushButton(QString::fromUtf8("&Añadir"), this), "cmdAdd");
    placeTwips(cmdAdd, 3330, 1230, 1110, 360);
    lstLots = named(new ui::ItemList(this), "lstLots");
    placeTwips(lstLots, 210, 1650, 4215, 2790);
    cmdDelete = named(new QPushButton(QStringLiteral("&Quitar"), this), "cmdDelete");
    placeTwips(cmdDelete, 210, 4500, 1050, 270);
    cmdOK = named(new QPushButton(QStringLiteral("Aceptar"), this), "cmdOK");
    placeTwips(cmdOK, 3330, 4980, 1110, 360);
    // The band covers the area of cmdOK (4830 down against the button's 4980), so it goes to the
    // bottom of the stacking order to leave the button visible and clickable.
    footer->lower();

    connect(cmdAdd, &QPushButton::clicked, this, &frmLot::addLot);
    connect(cmdDelete, &QPushButton::clicked, this, &frmLot::removeLot);
    connect(cmdOK, &QPushButton::clicked, this, &frmLot::okClicked);
}

void frmLot::onLoad() {
    try {
        ui::LoadMultilingual(model::currentEngine(), "frmLot", this);
    } catch (const std::exception&) {
        // Without an engine the captions stay as built.
    }
    // Leaving the dialog without "Aceptar" keeps this true.
    Canceled = true;
    dtpExpirationDate->setValue(QDateTime(QDate::currentDate(), QTime()));
    // Only adding and removing depend on AllowEdit; "Aceptar" stays enabled and still rewrites
    // Quantity.
    cmdAdd->setEnabled(AllowEdit);
    cmdDelete->setEnabled(AllowEdit);

    capture_.StockAffectation = StockAffectation;
    capture_.Lots = Lots.get();
    capture_.AvailableLots = AvailableLots.get();
    capture_.DocumentItemID = DocumentItemID;
    capture_.ProductID = ProductID;
    capture_.DocRecipient = DocRecipient;
    capture_.DocumentTypeID = DocumentTypeID;
    capture_.open();
    // Lots chosen from stock need no typed expiry, so the picker is hidden. addLot still passes
    // its value, which is then today's date as set above.
    if (StockAffectation != 0 && capture_.choosesAvailableLots()) {
        dtpExpirationDate->setVisible(false);
        lblExpirationDate->setVisible(false);
        refillLotBox(true);
    }
    for (const auto& e : capture_.lineEntries()) lstLots->AddItem(lotQs(e.text), e.itemData);
    // A line without lots starts with its whole quantity suggested; with lots already listed the
    // box is left alone.
    if (lstLots->ListCount() == 0) txtQuantity->setText(lotQs(rt::numberToString(Quantity)));
}

void frmLot::refillLotBox(bool atOpening) {
    cboLots->Clear();
    for (const auto& e : capture_.availableEntries(atOpening)) cboLots->AddItem(lotQs(e));
    cboLots->setListIndex(-1);
    cboLots->setText(QString());
}

void frmLot::addLot() {
    const auto out =
        capture_.add(cboLots->Text().toStdString(), txtQuantity->text().toStdString(), pickedSerial(dtpExpirationDate));
    // The row keeps the text and itemData that removeLot later hands back to capture_ to identify
    // the lot.
    if (out.added) lstLots->AddItem(lotQs(out.added->text), out.added->itemData);
    if (out.refillLotBox) refillLotBox(false);
    // The expiry picker is not reset, so its date carries over to the next lot.
    if (out.clearBoxes) {
        cboLots->setListIndex(-1);
        cboLots->setText(QString());
        txtQuantity->clear();
    }
    if (out.focus == LotCapture::Focus::LotBox) cboLots->setFocus();
    if (out.focus == LotCapture::Focus::QuantityBox) txtQuantity->setFocus();
}

void frmLot::removeLot() {
    const int i = lstLots->ListIndex();
    if (i < 0) return;
    // Text and data are read before RemoveItem, because afterwards index i no longer refers to
    // this row.
    const std::string text = lstLots->List(i).toStdString();
    const std::int32_t data = lstLots->ItemData(i);
    lstLots->RemoveItem(i);
    Quantity = capture_.remove(text, data);
    refillLotBox(false);
}

void frmLot::okClicked() {
    // Replaces the quantity the caller passed in with the total of the lots. Both results are set
    // before confirm(), so they are ready when the dialog closes.
    Quantity = capture_.lineTotal();
    Canceled = false;
    confirm();
}

}  // namespace logistics
