// The accounting area's windows, installed when the library loads: the expense verification
// windows the SAT register's commands open, the XML opening balances and the payroll dispersion
// with its dialog.
#pragma once

namespace accounting {

void installAccountingWindows();

}  // namespace accounting
