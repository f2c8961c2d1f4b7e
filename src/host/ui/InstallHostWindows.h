// The host's windows' part of the library's load: the document window, the member probe of its
// panels and the status dialog.
#pragma once

namespace document {

void installHostWindows();

}  // namespace document
