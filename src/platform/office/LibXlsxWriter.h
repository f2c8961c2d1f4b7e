#pragma once
// libxlsxwriter, loaded at its first call (LazyLibrary.h): a command that writes no workbook does
// not load it. A file that calls it includes this header and writes DOCUMENTS_USE_XLSXWRITER inside
// its namespace.
#include <xlsxwriter.h>

#include "platform/engine/LazyLibrary.h"

#define DOCUMENTS_XLSXWRITER_FUNCTIONS(X) \
    X(format_set_align)                   \
    X(format_set_bg_color)                \
    X(format_set_bold)                    \
    X(format_set_bottom)                  \
    X(format_set_font_color)              \
    X(format_set_font_size)               \
    X(format_set_left)                    \
    X(format_set_num_format)              \
    X(format_set_pattern)                 \
    X(format_set_right)                   \
    X(format_set_top)                     \
    X(lxw_strerror)                       \
    X(workbook_add_format)                \
    X(workbook_add_worksheet)             \
    X(workbook_close)                     \
    X(workbook_new_opt)                   \
    X(worksheet_freeze_panes)             \
    X(worksheet_merge_range)              \
    X(worksheet_set_column)               \
    X(worksheet_write_blank)              \
    X(worksheet_write_number)             \
    X(worksheet_write_string)

namespace lazy::xlsxwriter {
inline constinit engine::LazyLibrary library{"libxlsxwriter.so.4"};
DOCUMENTS_XLSXWRITER_FUNCTIONS(DOCUMENTS_LAZY_FUNCTION)
}  // namespace lazy::xlsxwriter

#define DOCUMENTS_USING_XLSXWRITER_FUNCTION(name) using ::lazy::xlsxwriter::name;
#define DOCUMENTS_USE_XLSXWRITER DOCUMENTS_XLSXWRITER_FUNCTIONS(DOCUMENTS_USING_XLSXWRITER_FUNCTION)
