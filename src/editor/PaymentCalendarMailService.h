// The compose layer the payment-calendar mail is shown in when another than the editor's mail
// dialog is installed (a test's recorder).
#pragma once

#include "editor/SendDocumentPaymentCalendar.h"

namespace editor {

class PaymentCalendarMailService {
public:
    virtual ~PaymentCalendarMailService() = default;
    // Shows the mail to the user (who sends it or not).
    virtual void ComposeMail(const PaymentCalendarDraft& draft) = 0;
};

}  // namespace editor
