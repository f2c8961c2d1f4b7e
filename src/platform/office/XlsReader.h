// The .xls side of readWorkbook (ReadWorkbook.h): the older binary workbook (BIFF in a compound
// file) read by libfreexl into a Workbook. The library decides dates by the cells' formats and
// the workbook's date system; a formula gives the result saved with it.
#pragma once

#include <string>

#include "platform/office/Workbook.h"

namespace office {

enum class XlsOutcome { Read, NotAWorkbook, Protected };

// Reads the file at `path` into `book` (the cells of the sheets `choice` takes); says why not
// when it cannot.
XlsOutcome readXls(const std::string& path, Workbook& book, const WorkbookSheetChoice& choice = {});

}  // namespace office
