// The report templates' language: an HTML page in which
//   [Column]                          is replaced by that column's value, HTML-escaped;
//   [!Column]                         by the value as it stands (only for markup that the
//                                     report's query built itself, such as an image's data URI);
//   <!--DETAIL--> ... <!--/DETAIL-->  is written once per row, its fields from that row.
// Fields outside a DETAIL block take the first row's values (empty without rows). Column names
// compare without regard to case; a bracketed word that names no column stays as it is. Inserted
// values are never read again as template text, so a value that holds "<!--DETAIL-->",
// "[Column]" or "<script>" is shown as text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace report {

struct ReportRows {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;  // each as long as columns
};

// The page. An opening DETAIL mark without its closing mark fails (5). With `marksAsEntities`
// the brackets and braces of inserted values are written as character entities as well, so a
// page that is merged again never reads a value as a field.
std::string fillTemplate(std::string_view templ, const ReportRows& data, bool marksAsEntities = false);

// Text with &, <, >, " and ' written as HTML entities.
std::string htmlEscape(std::string_view text);

}  // namespace report
