// The .xlsx side of readWorkbook (ReadWorkbook.h): the archive's parts parsed by liborcus into a
// Workbook, each cell's value as the file stores it (a formula's saved result, never a
// recalculation), numbers shown through a date format taken as dates in the workbook's 1900 or
// 1904 date system. Only the chosen sheets are parsed; an error value or a formula saved without
// its result gives an error cell.
#pragma once

#include <string_view>

#include "platform/office/Workbook.h"

namespace office {

// Parses the archive held in `bytes` (checked beforehand, ZipUnpackCheck.h). Throws whatever the
// parser throws on a part it cannot read.
Workbook readXlsx(std::string_view bytes, const WorkbookSheetChoice& choice = {});

}  // namespace office
