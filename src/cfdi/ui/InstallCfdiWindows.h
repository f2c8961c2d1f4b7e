// The CFDi windows' part of the library's load: the dialogs the CFDi code asks through and the
// related-CFDi panel of the document window.
#pragma once

namespace cfdi {

void installCfdiWindows();

}  // namespace cfdi
