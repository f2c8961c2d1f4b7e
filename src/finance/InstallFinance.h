// The finance area's part of the library's load: its services for the other areas.
#pragma once

namespace finance {

void installFinance();

}  // namespace finance
