// The payment reminders: one mail per instalment the reminder view lists, its body the template
// "PaymentReminder.htm" of the application folder filled from the instalment's row, sent to the
// customer's addresses with the installation's blind copies; each reminded instalment is marked
// (StatusID 1).
#pragma once

#include <string>
#include <vector>

namespace finance {

// Runs the reminders. The template is read and checked first (a missing, empty or non-text file
// is one message naming it, and nothing is sent or marked). An instalment whose customer has no
// address row is skipped and the run goes on; those customers are listed at the end. A customer
// with an empty recipient list gets no mail and the instalment stays unmarked. Errors are shown
// under "AlertsForPaymentReceivable"; reminders sent before an error stay marked.
void AlertsForPaymentReceivable();

// Registers the tool under its command's name.
void installPaymentReminders();

}  // namespace finance
