// The registration area's part of the library's load: its list tools.
#pragma once

namespace registration {

void installRegistration();

}  // namespace registration
