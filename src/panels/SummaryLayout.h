// The summary panel's layout by the window's general panel: 1 the general documents, 2 the
// financial documents, 3 the transfers, 4 the payments of business entities.
#pragma once

#include <string_view>

namespace panels {

int summaryLayout(std::string_view generalPanelName);

}  // namespace panels
