// The patient payment dialog: its caption, the amount it starts with, the forms of payment it
// offers and the three checks of OK.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <string>

#include "ModelFixture.h"
#include "generation/ui/frmPaymentExternal.h"
#include "platform/ui/ItemDataCombo.h"

namespace {

// Opens the payment dialog on a known list of two forms of payment, clicks its buttons and checks
// the messages, the Cancelled flag and PaymentMethodID(). Each test gets its dialog from open(),
// which returns it initialised but not shown. Cancelled starts out true and turns false when OK
// accepts the input, so a refused OK and a cancel look the same to the caller.
class PaymentDialog : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        exec("DELETE FROM engRefCombo WHERE cboGroupName = 'FormOfPayment'");
        // The card is inserted first but has cboOrder 2, so a list in insertion order would fail
        // the check that Efectivo comes first.
        exec(
            "INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder) VALUES "
            "('FormOfPayment', 4, 'Tarjeta de crédito', 2), ('FormOfPayment', 1, 'Efectivo', 1)");
    }
    // Total and PaymentTypeID go in before init(), because the tests expect the amount and the
    // caption to be ready when it returns.
    std::unique_ptr<generation::frmPaymentExternal> open(double total, std::int16_t type = 0) {
        auto dlg = std::make_unique<generation::frmPaymentExternal>();
        dlg->Total = total;
        dlg->PaymentTypeID = type;
        dlg->init();
        return dlg;
    }
};

TEST_F(PaymentDialog, CaptionFollowsThePaymentType) {
    EXPECT_EQ(open(10, 1)->windowTitle(), QStringLiteral("Cobro"));
    EXPECT_EQ(open(10, 0)->windowTitle(), QStringLiteral("Pago"));
    EXPECT_EQ(open(10, 2)->windowTitle(), QStringLiteral("Pago"));
}

TEST_F(PaymentDialog, StartsWithTheTotalAndTheFirstFormOfPayment) {
    auto dlg = open(1234.5);
    EXPECT_EQ(dlg->txtAmount->text(), QStringLiteral("1234.5"));
    ASSERT_EQ(dlg->cboPaymentMethod->ListCount(), 2);
    EXPECT_EQ(dlg->cboPaymentMethod->List(0), QStringLiteral("Efectivo"));
    EXPECT_EQ(dlg->cboPaymentMethod->ListIndex(), 0);
    EXPECT_EQ(dlg->PaymentMethodID(), 1);
    EXPECT_TRUE(dlg->Cancelled);
}

TEST_F(PaymentDialog, AmountChecks) {
    struct Case {
        const char* amount;
        const char* message;  // "" when accepted
    };
    // The total itself is accepted and one cent more is refused: 1234.5 passes, 1234.51 does not.
    // Text that is not a number gets the same message as zero.
    const Case cases[] = {
        {"1234.5", ""},
        {"1234.51", "El monto no puede ser superior a 1,234.50"},
        {"0", "Tiene que asignar un monto"},
        {"abc", "Tiene que asignar un monto"},
        {"", "Tiene que asignar un monto"},
        {"-20", ""},
        {"1,000.25", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        messages.clear();
        auto dlg = open(1234.5);
        // Picks the second entry, whose ItemData is 4, so an accepted case proves the key follows
        // the choice and is not the initial 1.
        dlg->cboPaymentMethod->setListIndex(1);
        dlg->txtAmount->setText(QString::fromUtf8(c.amount));
        dlg->cmdOk->click();
        if (*c.message) {
            ASSERT_EQ(messages.count(), 1u);
            EXPECT_EQ(messages.last().text, c.message);
            EXPECT_EQ(messages.last().title, "Validación");
            EXPECT_TRUE(dlg->Cancelled);
            // A refusal leaves the typed text in place for correction.
            EXPECT_EQ(dlg->txtAmount->text(), QString::fromUtf8(c.amount));
        } else {
            EXPECT_EQ(messages.count(), 0u);
            EXPECT_FALSE(dlg->Cancelled);
            EXPECT_EQ(dlg->PaymentMethodID(), 4);
        }
    }
}

TEST_F(PaymentDialog, NoFormsOfPaymentRefusesEveryOk) {
    exec("DELETE FROM engRefCombo WHERE cboGroupName = 'FormOfPayment'");
    // The amount starts at the total of 50, which is valid, so the missing form of payment is the
    // one reason left to refuse.
    auto dlg = open(50);
    EXPECT_EQ(dlg->cboPaymentMethod->ListIndex(), -1);
    dlg->cmdOk->click();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Tiene que seleccionar una forma de pago");
    EXPECT_TRUE(dlg->Cancelled);
}

TEST_F(PaymentDialog, CancelLeavesItCancelled) {
    auto dlg = open(50);
    dlg->cmdCancel->click();
    EXPECT_TRUE(dlg->Cancelled);
    EXPECT_EQ(messages.count(), 0u);
}

}  // namespace
