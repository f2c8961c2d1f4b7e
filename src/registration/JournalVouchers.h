// The journal vouchers of a document, made by the suite's accounting library when the
// installation keeps its books here and by hand ("AccountingActivated" and "AccountingManual").
#pragma once

#include <cstdint>

namespace registration {

// True when both defaults are on.
bool manualAccountingOn();
// Has Accounting.clsMain build the document's journal vouchers and saves them; does nothing when
// manual accounting is off.
void createJournalVouchers(std::int32_t DocumentID);

}  // namespace registration
