#pragma once
// libxlsxwriter, loaded at its first call (LazyLibrary.h): a command that writes no workbook does
// not load it. A file that calls it includes this header and writes DOCUMENTS_USE_XLSXWRITER inside
// its namespace.
#include <xlsxwriter.h>

#include "platform/engine/LazyLibrary.h"

#define DOCUMENTS_XLSXWRITER_FUNCTIONS(X, space) \
    X(space, format_set_align)                   \
    X(space, format_set_bg_color)                \
    X(space, format_set_bold)                    \
    X(space, format_set_bottom)                  \
    X(space, format_set_font_color)              \
    X(space, format_set_font_size)               \
    X(space, format_set_left)                    \
    X(space, format_set_num_format)              \
    X(space, format_set_pattern)                 \
    X(space, format_set_right)                   \
    X(space, format_set_top)                     \
    X(space, lxw_strerror)                       \
    X(space, workbook_add_format)                \
    X(space, workbook_add_worksheet)             \
    X(space, workbook_close)                     \
    X(space, workbook_new_opt)                   \
    X(space, worksheet_freeze_panes)             \
    X(space, worksheet_merge_range)              \
    X(space, worksheet_set_column)               \
    X(space, worksheet_write_blank)              \
    X(space, worksheet_write_number)             \
    X(space, worksheet_write_string)

DOCUMENTS_LAZY_LIBRARY(xlsxwriter, "libxlsxwriter.so.4", DOCUMENTS_XLSXWRITER_FUNCTIONS)
#define DOCUMENTS_USE_XLSXWRITER DOCUMENTS_USE_LAZY_LIBRARY(xlsxwriter, DOCUMENTS_XLSXWRITER_FUNCTIONS)
