#include "frmCurrency.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <exception>

#include "cfdi/CurrencyChooserService.h"
#include "cfdi/CurrencyRecognition.h"
#include "host/Services.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"

namespace cfdi {

frmCurrency::frmCurrency(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmCurrency"));
    setWindowTitle(QStringLiteral("Divisa"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(4680, 1560);

    Label1 = new QLabel(QStringLiteral("Divisa"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    placeTwips(Label1, 120, 180, 720, 255);

    cboCurrency = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboCurrency->setObjectName(QStringLiteral("cboCurrency"));
    placeTwips(cboCurrency, 900, 120, 3600, 315);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(
        QStringLiteral("QFrame#Shape1 { background: rgb(176, 215, 240); border: 1px solid rgb(153, 153, 153); }"));
    placeTwips(Shape1, -30, 660, 4740, 900);
    Shape1->lower();

    cmdOK = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    placeTwips(cmdOK, 2040, 810, 1155, 345);
    connect(cmdOK, &QPushButton::clicked, this, &frmCurrency::confirm);

    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeTwips(cmdCancel, 3315, 810, 1155, 345);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCurrency::cancel);
}

void frmCurrency::onLoad() {
    Cancelled = true;
    centerOnOwner();
    cboCurrency->Clear();
    try {
        model::RecordsetGuard rows = model::openQuery("SELECT CurrencyID, Currency FROM engRefCurrency ORDER BY Currency");
        for (; !rows->eof(); rows->MoveNext())
            cboCurrency->AddItem(QString::fromStdString(engine::textOf(rows->value("Currency"))),
                                 engine::toId(rows->value("CurrencyID")), -1);
    } catch (const std::exception& e) {
        // Without the list only Cancel leaves the dialog; the user is told why it is empty.
        model::showFailure("Divisa", e);
    }
    cboCurrency->setListIndex(-1);
}

bool frmCurrency::validateOk() {
    const int index = cboCurrency->ListIndex();
    if (index < 0) {
        ui::showInfo("Tiene que escoger una divisa en la lista", "Validación");
        cboCurrency->setFocus();
        return false;
    }
    CurrencyID = cboCurrency->ItemData(index);
    return true;
}

namespace {

class CurrencyChooserWindow final : public CurrencyChooserService {
public:
    CurrencyChoice ChooseCurrency(const std::string& caption) override {
        frmCurrency dialog;
        dialog.setWindowTitle(QString::fromStdString(caption));
        dialog.init();
        dialog.exec();
        CurrencyChoice choice;
        choice.Cancelled = dialog.Cancelled;
        if (!dialog.Cancelled) choice.CurrencyID = dialog.CurrencyID;
        return choice;
    }
};

}  // namespace

void installCurrencyChooser() {
    document::services().set<CurrencyChooserService>(std::make_shared<CurrencyChooserWindow>());
}

}  // namespace cfdi
