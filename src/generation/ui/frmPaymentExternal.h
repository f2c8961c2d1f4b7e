// "Pago" (or "Cobro"): one payment, a form of payment and an amount that may not exceed the
// amount due (Total), with which the amount box starts. OK refuses a missing form of payment, an
// amount that reads 0 and one above Total; the caller then reads the form and the amount.
#pragma once

#include <cstdint>

#include "platform/ui/DialogBase.h"

class QLineEdit;
class QPushButton;

namespace ui {
class ItemDataCombo;
}

namespace generation {

class frmPaymentExternal : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmPaymentExternal(QWidget* owner = nullptr);

    double Total = 0;
    std::int16_t PaymentTypeID = 0;

    // The item data of the chosen form of payment (0 when none) and the amount typed (0 when it
    // is not a number).
    std::int16_t PaymentMethodID() const;
    double Amount() const;

    ui::ItemDataCombo* cboPaymentMethod = nullptr;
    QLineEdit* txtAmount = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;
    bool validateOk() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace generation
