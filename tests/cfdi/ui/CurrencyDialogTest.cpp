// The currency dialog under Qt's offscreen platform, shown by the 3.2 reader for a currency text it
// does not know: the list, OK without a choice, a choice, and Cancel, with what the reader then
// holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "cfdi/CfdiFixture.h"
#include "cfdi/ui/frmCurrency.h"
#include "platform/ui/ItemDataCombo.h"

using namespace cfdi_fixture;

namespace {

using cfdi::frmCurrency;

class CurrencyDialog : public CfdiDb {
protected:
    void SetUp() override {
        CfdiDb::SetUp();
        cfdi::installCurrencyChooser();
    }

    // Reads an invoice in EUROS at 21.5; `act` works the dialog while it is shown modally. A dialog
    // that `act` leaves open is closed, so a failing test does not hang.
    model::clsDocument readEuros(std::function<void(frmCurrency&)> act) {
        shownDialogs = 0;
        QObject guard;
        QTimer::singleShot(0, &guard, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<frmCurrency*>(w);
                if (!dialog || !dialog->isVisible()) continue;
                ++shownDialogs;
                act(*dialog);
                if (dialog->isVisible()) dialog->reject();
            }
        });
        model::clsDocument doc;
        const std::string xml =
            rt::Replace(invoice(), "TipoCambio=\"1\" Moneda=\"MXN\"", "TipoCambio=\"21.5\" Moneda=\"EUROS\"");
        EXPECT_TRUE(read(doc, xml)) << shown();
        return doc;
    }
    static QStringList entries(const frmCurrency& d) {
        QStringList list;
        for (int i = 0; i < d.cboCurrency->ListCount(); ++i) list << d.cboCurrency->List(i);
        return list;
    }

    int shownDialogs = 0;
};

TEST_F(CurrencyDialog, ListsTheCurrenciesByNameAndOkWithoutAChoiceStaysOpen) {
    const model::clsDocument doc = readEuros([&](frmCurrency& d) {
        EXPECT_EQ(d.windowTitle(), QString("Divisa no reconocida: EUROS"));
        EXPECT_EQ(d.Label1->text(), QString("Divisa"));
        EXPECT_EQ(d.cmdOK->text(), QString("&Aceptar"));
        EXPECT_EQ(d.cmdCancel->text(), QString("&Cancelar"));
        EXPECT_EQ(entries(d), (QStringList{QString::fromUtf8("Dólar"), "Euro", "Peso"}));
        EXPECT_EQ(d.cboCurrency->ListIndex(), -1);
        d.cmdOK->click();
        EXPECT_TRUE(d.isVisible()) << "OK without a choice keeps the dialog open";
        EXPECT_EQ(shown(), "Validación: Tiene que escoger una divisa en la lista");
        d.cmdCancel->click();
    });
    EXPECT_EQ(shownDialogs, 1);
    EXPECT_EQ(doc.CurrencyID, 3) << "Cancel reads the national currency";
    EXPECT_EQ(doc.Moneda, "MXN");
    EXPECT_EQ(model::clsMonedas::moduleCache()->Count(), 0) << "a cancel remembers nothing";
}

TEST_F(CurrencyDialog, AChoiceIsTakenAndRememberedForTheNextFile) {
    const model::clsDocument doc = readEuros([](frmCurrency& d) {
        d.cboCurrency->setListIndex(1);  // Euro
        d.cmdOK->click();
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(shownDialogs, 1);
    EXPECT_EQ(doc.CurrencyID, 2);
    EXPECT_EQ(doc.Moneda, "EUR");
    EXPECT_EQ(messages.count(), 0u) << shown();

    const model::clsDocument again = readEuros([](frmCurrency& d) { d.cmdCancel->click(); });
    EXPECT_EQ(shownDialogs, 0) << "the same text is not asked again";
    EXPECT_EQ(again.CurrencyID, 2);
}

}  // namespace
