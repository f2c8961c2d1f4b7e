// What the .xlsx parser of the Debian release leaves out and readXlsx takes from the archive
// itself: the workbook's date system (workbookPr date1904), the sheets and their parts, the cells
// that hold their text inline (t="inlineStr", as streaming writers store text) rather than in the
// shared strings, and the cells that hold no usable value: an error value (t="e", "#DIV/0!") or a
// formula saved without its result. Cells are looked at only in the sheets chosen to be read.
// The parts are read with libxml2 without network, DTD or entity substitution.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/office/Workbook.h"

namespace office {

struct XlsxPackageFacts {
    struct InlineText {
        std::uint32_t row = 0, col = 0;  // 1-based
        std::string text;
    };
    // A cell without a usable value: `code` is the error value ("#DIV/0!"), "" for a formula with
    // no saved result.
    struct Flaw {
        std::uint32_t row = 0, col = 0;  // 1-based
        std::string code;
    };
    bool date1904 = false;
    // By sheet, in the workbook's order: its name, its part in the archive ("" when not found),
    // whether it is read, and what its cells hold beyond what the parser gives.
    std::vector<std::string> sheetNames;
    std::vector<std::string> sheetParts;
    std::vector<bool> chosen;
    std::vector<std::vector<InlineText>> inlineTexts;
    std::vector<std::vector<Flaw>> flaws;
};

// Reads the facts from the archive in `bytes`; parts it cannot find or read give nothing. Only
// the sheets `choice` takes are looked into (every sheet when it is empty).
XlsxPackageFacts readXlsxPackageFacts(std::string_view bytes, const WorkbookSheetChoice& choice = {});

}  // namespace office
