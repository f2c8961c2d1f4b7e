/*
 * Lets the user pick a currency by name and returns its id to code that knows only
 * CurrencyChooserService. Loading fills the list from engRefCurrency and selects nothing; an
 * accepted pick arrives in acceptChoice, which stores the id that ChooseCurrency reads once exec
 * returns.
 */
#include "cfdi/ui/frmCurrency.h"

#include <QFrame>
#include <QLabel>
#include <exception>

#include "cfdi/CurrencyChooserService.h"
#include "cfdi/CurrencyRecognition.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/Services.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"

namespace cfdi {

frmCurrency::frmCurrency(QWidget* owner)
    : ui::ChoiceDialog(owner, "frmCurrency", QStringLiteral("Divisa"), 4680, 1560) {
    useWhiteBackground();
    setRefusal("Tiene que escoger una divisa en la lista", "Validación");

    Label1 = new QLabel(QStringLiteral("Divisa"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    placeTwips(Label1, 120, 180, 720, 255);

    cboCurrency = addChoiceList("cboCurrency", 900, 120, 3600, 315);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(
        QStringLiteral("QFrame#Shape1 { background: rgb(176, 215, 240); border: 1px solid rgb(153, 153, 153); }"));
    // The band starts at -30 and is 4740 wide, so it ends at 4710 in a dialog 4680 wide, and its
    // left and right borders fall outside the visible area.
    placeTwips(Shape1, -30, 660, 4740, 900);
    Shape1->lower();

    const ui::ButtonBand band =
        addButtonBand({.okLeft = 2040, .cancelLeft = 3315, .top = 810, .width = 1155, .height = 345});
    cmdOK = band.ok;
    cmdCancel = band.cancel;
}

void frmCurrency::onLoad() {
    Cancelled = true;
    centerOnOwner();
    cboCurrency->Clear();
    try {
        model::RecordsetGuard rows =
            model::openQuery("SELECT CurrencyID, Currency FROM engRefCurrency ORDER BY Currency");
        for (; !rows->eof(); rows->MoveNext())
            cboCurrency->AddItem(QString::fromStdString(engine::textOf(rows->value("Currency"))),
                                 engine::toId(rows->value("CurrencyID")), -1);
    } catch (const std::exception& e) {
        // Without the list only Cancel leaves the dialog; the user is told why it is empty.
        model::showFailure("Divisa", e);
    }
    // Runs after a failed query too. With no row selected in advance, the user has to make a
    // deliberate choice.
    cboCurrency->setListIndex(-1);
}

bool frmCurrency::acceptChoice(std::int32_t id) {
    CurrencyID = id;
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
        // CurrencyID is copied just for an accepted choice; after a cancel the choice keeps its
        // default id, so callers must test Cancelled first.
        if (!dialog.Cancelled) choice.CurrencyID = dialog.CurrencyID;
        return choice;
    }
};

}  // namespace

void installCurrencyChooser() {
    document::services().set<CurrencyChooserService>(std::make_shared<CurrencyChooserWindow>());
}

}  // namespace cfdi
