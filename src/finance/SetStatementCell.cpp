/*
 * Writes one typed value into a sheet cell, then lays the requested formatting over the style the
 * sheet returns for that cell.
 */
#include "finance/SetStatementCell.h"

#include "runtime/Convert.h"

namespace finance {

void SetStatementCell(office::SheetModel& sheet, std::uint32_t row, std::uint32_t col, const rt::Variant& value,
                      bool bold, std::string_view numberFormat, bool left, bool top, bool right, bool bottom,
                      std::int32_t fontColour, std::int32_t fillColour) {
    // Every branch below sets this, the default included, so it is not null when the formatting is
    // applied.
    office::SheetModel::Style* style = nullptr;
    switch (value.type()) {
        case rt::VarType::Double:
        case rt::VarType::Integer:
        case rt::VarType::Long:
        case rt::VarType::Currency:
            // Whole numbers and currency are converted to double too, so they also become number
            // cells.
            style = &sheet.number(row, col, rt::CDbl(value));
            break;
        case rt::VarType::Date:
            style = &sheet.date(row, col, rt::CDate(value));
            break;
        case rt::VarType::String:
            style = &sheet.text(row, col, value.str());  // no copy of the text on the way
            break;
        default:
            // Null and Empty still create a cell, with empty text, so that borders and fill have
            // something to attach to.
            style = &sheet.text(row, col, value.isNull() || value.isEmpty() ? std::string() : rt::CStr(value));
    }
    // The flags only switch formatting on; false leaves the style as the sheet returned it.
    if (bold) style->bold = true;
    // Applied after the cell is written, so a given format replaces the one a date cell starts
    // with; an empty one keeps it.
    if (!numberFormat.empty()) style->numberFormat = office::SheetModel::intern(numberFormat);
    if (left) style->left = true;
    if (top) style->top = true;
    if (right) style->right = true;
    if (bottom) style->bottom = true;
    if (fontColour != -1) style->fontColour = fontColour;
    if (fillColour != -1) style->fill = fillColour;
}

}  // namespace finance
