// The accounting area's windows, installed when the library loads: the expense verification
// windows the SAT register's commands open.
#pragma once

namespace accounting {

void installAccountingWindows();

}  // namespace accounting
