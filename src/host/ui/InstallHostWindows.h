// The host's windows' part of the library's load: the document window, the member probe of its
// panels, the status dialog and the e-mail preview.
#pragma once

namespace document {

void installHostWindows();

}  // namespace document
