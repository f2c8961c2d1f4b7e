// What the .xlsx parser of the Debian release leaves out and readXlsx takes from the archive
// itself: the workbook's date system (workbookPr date1904) and the cells that hold their text
// inline (t="inlineStr", as streaming writers store text) rather than in the shared strings.
// The parts are read with libxml2 without network, DTD or entity substitution.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace office {

struct XlsxPackageFacts {
    struct InlineText {
        std::uint32_t row = 0, col = 0;  // 1-based
        std::string text;
    };
    bool date1904 = false;
    // By sheet, in the workbook's order.
    std::vector<std::vector<InlineText>> inlineTexts;
};

// Reads the facts from the archive in `bytes`; parts it cannot find or read give nothing.
XlsxPackageFacts readXlsxPackageFacts(std::string_view bytes);

}  // namespace office
