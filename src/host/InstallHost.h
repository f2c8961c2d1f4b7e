// The host area's part of the library's load: what it plugs in for the others.
#pragma once

namespace document {

// The command dispatcher behind dispatchCommand and the window's ClearData, and the shared HTML
// report the records print through. Called once when the library is loaded; a test that replaced
// them calls it again.
void installHost();

}  // namespace document
