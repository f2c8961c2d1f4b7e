// The save step of the document's payment agenda: the agenda the editor holds is stored with the
// document, calculated again from the payment term first when the document changed since the
// agenda was made (date, total or term). An agenda typed by hand ("Personalizado") is never
// calculated again: its rows are stored as they are, and the user is warned when they no longer
// add up to the document total. Failures raise to the save, which rolls back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/Variant.h"

namespace finance {
class clsDocumentPaymentAgendas;
}

namespace editor {

struct PaymentAgendaSaveFacts {
    rt::Variant DateDocument;  // the document date (Null or empty: today)
    double Total = 0;          // the document total the editor shows
    double CurrencyID = 0;
    std::int32_t PaymentTermID = 0;  // the selected term; 0 when none, -1 typed by hand
    std::int32_t DocumentID = 0;     // the document's id (0 while it has none)
};

// Stores the agenda as the save asks; `warn` receives the notice about a hand-made agenda whose
// rows do not add up to the total (within a cent).
void SavePaymentAgenda(finance::clsDocumentPaymentAgendas& agenda, const PaymentAgendaSaveFacts& facts,
                       const std::function<void(const std::string&)>& warn);

}  // namespace editor
