// "Gasto de tercero - Pago" on a small register: what it shows for each selection, what OK
// refuses, and the pending entries OK stores for the current user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <vector>

#include "accounting/ExpenseFixture.h"
#include "accounting/ui/frmGastoPorComprobarPago.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/NullableDateTimeEdit.h"

namespace {

using accounting::frmGastoPorComprobarPago;

// Runs the payment dialog over freshly made register rows and compares the pending entries it
// stores with expected text. A dialog gets its rows through AllIDs, which must be set before init,
// since init works out the description, the amount and the rate from them; the test then answers
// as a user would and presses OK or Cancel. One document allows its amount to be edited, while
// with several each is paid at its own total. Cancelled tells the outcome: false once OK has
// stored the entries, true after a refusal or a cancel.
class PaymentDialog : public ExpenseDb {
protected:
    void SetUp() override {
        ExpenseDb::SetUp();
        visa = card("VISA EMPRESA");
    }
    // Picks a payment method by its code and not by its place in the list, so the tests do not
    // depend on the order of the catalogue.
    static void chooseMethod(frmGastoPorComprobarPago& d, int code) {
        d.cboMetodoDePago->setListIndex(d.cboMetodoDePago->findItemData(code));
    }
    // Tests the hidden flag and not visibility, because these dialogs are never shown and
    // isVisible would be false throughout.
    static bool shown(const QWidget* w) { return !w->isHidden(); }
    // The stored entries with the register rows written "#1", "#2"... in the order made.
    std::string stored(const std::vector<std::int32_t>& rows) {
        std::string text = entries();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The trailing space keeps an id from matching the start of a longer one: "12 " is not
            // found in "123 7".
            const std::string id = std::to_string(rows[i]) + " ";
            // A match counts just at the start of a line, where the row id stands, so an amount or
            // a user with the same digits is left alone. The replaced length is one short of the
            // match to keep the space: "12 7 ..." becomes "#1 7 ...".
            for (std::size_t at = text.find(id); at != std::string::npos; at = text.find(id, at + 1))
                if (at == 0 || text[at - 1] == '\n') text.replace(at, id.size() - 1, "#" + std::to_string(i + 1));
        }
        return text;
    }
    // Id of the card made in SetUp, which the answers receive to select it and which replaces CARD
    // in the expected text.
    std::int32_t visa = 0;
};

// A register row to be made for a case: currency, total and the rate given by the CFDi.
struct Row {
    const char* moneda;
    double total;
    double tipoCambio;
};

// The cases fix these rules. One document may be paid for up to a cent less than its total:
// 1,233.99 passes for 1,234.00, while 1,233.98 is refused and the box goes back to 1,234.00. One
// USD document starts from its own rate, 17.25, but several take the catalogue's 17 in place of
// their own 16.5 and 18. A rate of 0 is stored as 1, and a peso document stores no rate even
// beside a USD one.
TEST_F(PaymentDialog, ShowsEachSelectionAndStoresOneEntryPerRowOnOk) {
    using Dialog = frmGastoPorComprobarPago;
    const std::string now = kNow;
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::string description;
        bool amountEnabled;
        const char* amountText;
        bool rateShown;
        const char* rateText;
        // Plays the user between init and the press of OK; an empty function accepts what the
        // dialog proposes.
        std::function<void(Dialog&, std::int32_t card)> answer;
        // The message expected from OK. Empty means OK accepts, and this also decides which value
        // of Cancelled is checked.
        std::string refusal;
        const char* amountAfter;  // the amount box after OK
        std::string stored;  // "#row user FechaPago MontoPagado method card rate reference"; a rate not written reads 0
    } const cases[] = {
        {"one MXN document, a cent less accepted",
         {{"MXN", 1234, 1}},
         "1 documento por un total de $1,234.00",
         true,
         "1,234.00",
         false,
         "",
         [](Dialog& d, std::int32_t) { d.txtAmount->setText(QStringLiteral("1,233.99")); },
         "",
         "1,233.99",
         "#1 7 " + now + " 1233.99 1 - 0 -\n"},
        {"one MXN document, two cents less refused",
         {{"MXN", 1234, 1}},
         "1 documento por un total de $1,234.00",
         true,
         "1,234.00",
         false,
         "",
         [](Dialog& d, std::int32_t) { d.txtAmount->setText(QStringLiteral("1,233.98")); },
         "El monto no puede ser cambiado a un monto inferior.",
         "1,234.00",
         ""},
        {"one MXN document, an amount that is no number refused",
         {{"MXN", 1234, 1}},
         "1 documento por un total de $1,234.00",
         true,
         "1,234.00",
         false,
         "",
         [](Dialog& d, std::int32_t) { d.txtAmount->setText(QStringLiteral("abc")); },
         "El monto no puede ser cambiado a un monto inferior.",
         "1,234.00",
         ""},
        {"one MXN document paid more, on a date",
         {{"MXN", 1234, 1}},
         "1 documento por un total de $1,234.00",
         true,
         "1,234.00",
         false,
         "",
         [](Dialog& d, std::int32_t) {
             // The thousands separator is understood, so 1500 is stored, and the box keeps "1,500"
             // as typed because nothing moves the focus out of it.
             d.txtAmount->setText(QStringLiteral("1,500"));
             d.dtpDatePayment->setValue(QDateTime(QDate(2026, 3, 2), QTime(18, 5)));
         },
         "",
         "1,500",
         "#1 7 2026-03-02 18:05:00 1500 1 - 0 -\n"},
        {"one USD document at the CFDi's rate",
         {{"USD", 100, 17.25}},
         "1 documento por un total de $100.00",
         true,
         "100.00",
         true,
         "17.25",
         [](Dialog&, std::int32_t) {},
         "",
         "100.00",
         "#1 7 " + now + " 100 1 - 17.25 -\n"},
        {"one USD document, the rate cleared",
         {{"USD", 100, 17.25}},
         "1 documento por un total de $100.00",
         true,
         "100.00",
         true,
         "17.25",
         [](Dialog& d, std::int32_t) { d.txtRate->setText(QStringLiteral("0")); },
         "",
         "100.00",
         "#1 7 " + now + " 100 1 - 1 -\n"},
        {"three MXN documents by card",
         {{"MXN", 100, 1}, {"MXN", 250.5, 1}, {"MXN", 49.5, 1}},
         "3 documentos por un total de $400.00",
         false,
         "",
         false,
         "",
         [](Dialog& d, std::int32_t card) {
             // The method comes before the card, as a user would do it: the card list is hidden
             // while the method is cash.
             chooseMethod(d, 4);
             d.cboFinancialEntity->setListIndex(d.cboFinancialEntity->findItemData(card));
             d.txtReferencia->setText(QStringLiteral("AUT-77"));
         },
         "",
         "",
         "#1 7 " + now + " 100 4 CARD 0 AUT-77\n#2 7 " + now + " 250.5 4 CARD 0 AUT-77\n#3 7 " + now +
             " 49.5 4 CARD 0 AUT-77\n"},
        {"three MXN documents in cash",
         {{"MXN", 100, 1}, {"MXN", 250.5, 1}, {"MXN", 49.5, 1}},
         "3 documentos por un total de $400.00",
         false,
         "",
         false,
         "",
         [](Dialog&, std::int32_t) {},
         "",
         "",
         "#1 7 " + now + " 100 1 - 0 -\n#2 7 " + now + " 250.5 1 - 0 -\n#3 7 " + now + " 49.5 1 - 0 -\n"},
        {"USD documents at the catalogue's rate",
         {{"USD", 100, 16.5}, {"USD", 50, 18}},
         "2 documentos por un total de 150.00USD",
         false,
         "",
         true,
         "17",
         [](Dialog&, std::int32_t) {},
         "",
         "",
         "#1 7 " + now + " 100 1 - 17 -\n#2 7 " + now + " 50 1 - 17 -\n"},
        {"MXN and USD documents",
         {{"MXN", 100, 1}, {"USD", 50, 16.5}},
         "2 documentos con diferentes divisas.\r\nSe tomará el monto de cada documento como pago.",
         false,
         "",
         true,
         "17",
         [](Dialog&, std::int32_t) {},
         "",
         "",
         "#1 7 " + now + " 100 1 - 0 -\n#2 7 " + now + " 50 1 - 17 -\n"},
        {"a card method without a card",
         {{"MXN", 100, 1}},
         "1 documento por un total de $100.00",
         true,
         "100.00",
         false,
         "",
         [](Dialog& d, std::int32_t) { chooseMethod(d, 7); },
         "Tiene que escoger una tarjeta en la lista",
         "100.00",
         ""},
        {"a reference typed under a card method, then cash",
         {{"MXN", 100, 1}},
         "1 documento por un total de $100.00",
         true,
         "100.00",
         false,
         "",
         [](Dialog& d, std::int32_t card) {
             chooseMethod(d, 7);
             d.cboFinancialEntity->setListIndex(d.cboFinancialEntity->findItemData(card));
             d.txtReferencia->setText(QStringLiteral("TICKET 9"));
             // Going back to cash drops the card but not the reference, so the stored entry has no
             // card and still carries TICKET 9.
             chooseMethod(d, 1);
         },
         "",
         "100.00",
         "#1 7 " + now + " 100 1 - 0 TICKET 9\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs empty tables, since the whole stored text is compared. The entries go
        // before the register rows they name.
        exec("DELETE FROM docDocumentCFDiSATPorComprobar");
        exec("DELETE FROM docDocumentCFDiSAT");
        messages.clear();
        std::vector<std::int32_t> rows;
        std::string ids;
        for (const Row& r : c.rows) {
            rows.push_back(registerRow(r.moneda, r.total, r.tipoCambio));
            // Builds the comma separated list that AllIDs expects, with no comma before the first
            // id.
            ids += (ids.empty() ? "" : ",") + std::to_string(rows.back());
        }
        Dialog dialog;
        dialog.AllIDs = ids;
        dialog.init();
        EXPECT_EQ(dialog.lblDescription->text().toStdString(), c.description);
        EXPECT_EQ(dialog.txtAmount->isEnabled(), c.amountEnabled);
        EXPECT_EQ(dialog.txtAmount->text().toStdString(), c.amountText);
        // The rate box and its label must agree: if just one of them were shown where a rate is
        // expected, this fails.
        EXPECT_EQ(shown(dialog.txtRate) && shown(dialog.lblRate), c.rateShown);
        if (c.rateShown) {
            EXPECT_EQ(dialog.txtRate->text().toStdString(), c.rateText);
        }
        EXPECT_EQ(dialog.cboMetodoDePago->List(dialog.cboMetodoDePago->ListIndex()).toStdString(), "Efectivo");
        EXPECT_FALSE(shown(dialog.cboFinancialEntity));
        // The date starts empty, and an entry stored without one takes the current time, which is
        // why most expected entries carry kNow.
        EXPECT_FALSE(dialog.dtpDatePayment->value().has_value());

        c.answer(dialog, visa);
        dialog.cmdOK->click();
        std::string expected = c.stored;
        // Searching from the start each time still ends, because the id put in place of CARD is
        // made of digits.
        for (std::size_t at = expected.find("CARD"); at != std::string::npos; at = expected.find("CARD"))
            expected.replace(at, 4, std::to_string(visa));
        // Compared for refusals too, where the expected text is empty: a refused OK must store
        // nothing.
        EXPECT_EQ(stored(rows), expected);
        EXPECT_EQ(dialog.txtAmount->text().toStdString(), c.amountAfter);
        if (c.refusal.empty()) {
            EXPECT_FALSE(dialog.Cancelled);
            EXPECT_EQ(messages.count(), 0u);
        } else {
            EXPECT_TRUE(dialog.Cancelled);
            ASSERT_EQ(messages.count(), 1u);
            EXPECT_EQ(messages.last().text, c.refusal);
            EXPECT_EQ(messages.last().title, "Validación");
            EXPECT_EQ(messages.last().icon, ui::MsgIcon::Information);
        }
    }
}

TEST_F(PaymentDialog, TheAmountShowsItsPlainValueWhileFocusedAndStandardAfter) {
    const auto row = registerRow("MXN", 1234.5);
    frmGastoPorComprobarPago dialog;
    dialog.AllIDs = std::to_string(row);
    dialog.init();
    // The focus events are sent by hand, because the dialog is not on screen to receive real ones.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(dialog.txtAmount, &in);
    // On entry the separators and the padding zero go, 1,234.50 becoming 1234.5, and the whole
    // text is selected so that typing replaces it.
    EXPECT_EQ(dialog.txtAmount->text().toStdString(), "1234.5");
    EXPECT_EQ(dialog.txtAmount->selectedText().toStdString(), "1234.5");
    dialog.txtAmount->setText(QStringLiteral("2000"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(dialog.txtAmount, &out);
    // Leaving the box puts the standard format back, here on the 2000 typed meanwhile.
    EXPECT_EQ(dialog.txtAmount->text().toStdString(), "2,000.00");
    dialog.txtAmount->setText(QStringLiteral("abc"));
    QApplication::sendEvent(dialog.txtAmount, &out);
    EXPECT_EQ(dialog.txtAmount->text().toStdString(), "abc");  // kept as typed for OK to refuse
}

TEST_F(PaymentDialog, CancelStoresNothing) {
    // A row that OK would accept as it stands, so the empty result below is due to the cancel
    // alone.
    const auto row = registerRow("MXN", 100);
    frmGastoPorComprobarPago dialog;
    dialog.AllIDs = std::to_string(row);
    dialog.init();
    dialog.cmdCancel->click();
    EXPECT_TRUE(dialog.Cancelled);
    EXPECT_EQ(entries(), "");
    EXPECT_EQ(messages.count(), 0u);
}

}  // namespace
