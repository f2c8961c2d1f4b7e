#include "platform/office/XlsReader.h"

#include <cstdint>

#include "platform/office/LibFreeXl.h"
#include "runtime/DateTime.h"

namespace office {

DOCUMENTS_USE_FREEXL

namespace {

struct XlsHandle {
    const void* handle = nullptr;
    ~XlsHandle() {
        if (handle) freexl_close(handle);
    }
};

// A date, date and time, or time of day as the library writes it, as a serial.
double xlsDateSerial(const char* text) {
    double serial = 0;
    return text && rt::parseDate(text, serial) ? serial : 0;
}

}  // namespace

XlsOutcome readXls(const std::string& path, Workbook& book, const WorkbookSheetChoice& choice) {
    XlsHandle xls;
    if (freexl_open(path.c_str(), &xls.handle) != FREEXL_OK) return XlsOutcome::NotAWorkbook;
    unsigned int info = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return XlsOutcome::Protected;
    unsigned int sheets = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) return XlsOutcome::NotAWorkbook;
    for (unsigned int s = 0; s < sheets && s <= 0xFFFF; ++s) {
        const auto index = static_cast<unsigned short>(s);
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls.handle, index, &name) != FREEXL_OK) return XlsOutcome::NotAWorkbook;
        if (choice && !choice(s, name ? name : "")) {
            book.sheets.emplace_back(name ? name : "");
            continue;
        }
        if (freexl_select_active_worksheet(xls.handle, index) != FREEXL_OK) return XlsOutcome::NotAWorkbook;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK) return XlsOutcome::NotAWorkbook;
        Workbook::Sheet& sheet = book.sheets.emplace_back(name ? name : "");
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(xls.handle, r, c, &value) != FREEXL_OK) return XlsOutcome::NotAWorkbook;
                Workbook::Cell cell;
                switch (value.type) {
                    case FREEXL_CELL_INT:
                        cell.kind = Workbook::Kind::Number;
                        cell.number = value.value.int_value;
                        break;
                    case FREEXL_CELL_DOUBLE:
                        cell.kind = Workbook::Kind::Number;
                        cell.number = value.value.double_value;
                        break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                        if (value.value.text_value && *value.value.text_value) {
                            cell.kind = Workbook::Kind::Text;
                            cell.text = value.value.text_value;
                        }
                        break;
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME:
                        cell.kind = Workbook::Kind::Date;
                        cell.number = xlsDateSerial(value.value.text_value);
                        break;
                    default:
                        break;
                }
                if (!cell.empty()) sheet.at(r + 1, static_cast<std::uint32_t>(c) + 1) = std::move(cell);
            }
        }
    }
    return XlsOutcome::Read;
}

}  // namespace office
