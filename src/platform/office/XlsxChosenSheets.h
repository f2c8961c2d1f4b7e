// The .xlsx archive as the parser is given it when only some of its sheets are read: the part of
// every sheet not chosen replaced by an empty worksheet, so that the parser neither unpacks nor
// parses a sheet the import never looks at (a sheet of hundreds of MB beside the one read).
#pragma once

#include <string>
#include <string_view>

#include "platform/office/XlsxPackageFacts.h"

namespace office {

// The archive in `bytes` with the parts of the sheets `facts` does not choose emptied; "" when
// every sheet is chosen (the archive is read as it is). Raises nothing: an archive libzip cannot
// rewrite gives "" too, and the parser reads it whole.
std::string xlsxWithChosenSheets(std::string_view bytes, const XlsxPackageFacts& facts);

}  // namespace office
