// The finance windows' part of the library's load: the payments tab of the document window.
#pragma once

namespace finance {

void installFinanceWindows();

}  // namespace finance
