// The side panels' part of the library's load: the summary, evaluation, additional information,
// periodical settings and buy order panels placed on the document window, and the comments panel
// the engine shows without the window carrying it.
#pragma once

namespace panels {

void installPanelWindows();

}  // namespace panels
