// The registration windows' part of the library's load: the import's two dialogs.
#pragma once

namespace registration {

void installRegistrationWindows();

}  // namespace registration
