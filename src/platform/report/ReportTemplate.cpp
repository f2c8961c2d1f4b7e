/*
 * Fills a report page in one forward pass over the template. fillTemplate cuts the text at the
 * DETAIL marks and hands each piece to fillFields, which finds columns through columnOf and
 * appends to one shared output string. Only the template is searched for marks and fields, never
 * the output, which is why inserted values cannot act as template text.
 */
#include "platform/report/ReportTemplate.h"

#include "runtime/Error.h"
#include "runtime/Text.h"

namespace report {

namespace {

constexpr std::string_view kOpen = "<!--DETAIL-->";
constexpr std::string_view kClose = "<!--/DETAIL-->";

// The 0-based column named `name`, or -1.
int columnOf(const ReportRows& data, std::string_view name) {
    // With duplicate column names the first one wins.
    for (std::size_t i = 0; i < data.columns.size(); ++i)
        if (rt::iequals(data.columns[i], name)) return static_cast<int>(i);
    return -1;
}

// One part of the template with its fields filled from `row` (none: fields give "").
void fillFields(std::string& out, std::string_view part, const ReportRows& data, const std::vector<std::string>* row,
                bool marksAsEntities) {
    std::size_t pos = 0;
    while (pos < part.size()) {
        const std::size_t open = part.find('[', pos);
        if (open == std::string_view::npos) break;
        // A bracket that never closes ends the search, and the rest of the part is copied as text
        // after the loop.
        const std::size_t close = part.find(']', open + 1);
        if (close == std::string_view::npos) break;
        std::string_view name = part.substr(open + 1, close - open - 1);
        // "[!Column]" merges the value as it stands (markup the query built itself).
        const bool raw = !name.empty() && name.front() == '!';
        if (raw) name.remove_prefix(1);
        // A name holding another "[" is refused so that the inner field is still found: in
        // "[a[Name]" the first bracket is written as text and the next round reads "[Name]".
        const int column = name.find('[') == std::string_view::npos ? columnOf(data, name) : -1;
        if (column < 0) {
            // Not a field: the bracket is text; look for a field from the next character on.
            out.append(part.substr(pos, open + 1 - pos));
            pos = open + 1;
            continue;
        }
        out.append(part.substr(pos, open - pos));
        if (row) {
            // Relies on each row being as long as columns, because the index comes from the column
            // list and is not checked against the row.
            const std::string& cell = (*row)[static_cast<std::size_t>(column)];
            if (raw) {
                out += cell;
            } else if (!marksAsEntities) {
                out += htmlEscape(cell);
            } else {
                // The HTML escape runs first. In the other order the "&" of "&#91;" would itself
                // be escaped and the page would show the entity's code.
                for (char c : htmlEscape(cell)) {
                    switch (c) {
                        case '[':
                            out += "&#91;";
                            break;
                        case ']':
                            out += "&#93;";
                            break;
                        case '{':
                            out += "&#123;";
                            break;
                        case '}':
                            out += "&#125;";
                            break;
                        default:
                            out += c;
                    }
                }
            }
        }
        pos = close + 1;
    }
    out.append(part.substr(pos));
}

}  // namespace

// Works character by character, so the "&" of an entity just written is not escaped again: "a<b&c"
// gives "a&lt;b&amp;c".
std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string fillTemplate(std::string_view templ, const ReportRows& data, bool marksAsEntities) {
    // Points into data.rows, or is null without rows, in which case fields outside a block vanish
    // from the page.
    const std::vector<std::string>* first = data.rows.empty() ? nullptr : &data.rows.front();
    std::string out;
    out.reserve(templ.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t open = templ.find(kOpen, pos);
        if (open == std::string_view::npos) break;
        const std::size_t start = open + kOpen.size();
        // The first closing mark ends the block, so blocks do not nest.
        const std::size_t close = templ.find(kClose, start);
        if (close == std::string_view::npos)
            rt::raise(rt::err::InvalidProcedureCall, "La plantilla abre un bloque DETAIL que no cierra");
        fillFields(out, templ.substr(pos, open - pos), data, first, marksAsEntities);
        const std::string_view block = templ.substr(start, close - start);
        // Without rows the block leaves nothing behind, not even its fixed text.
        for (const auto& row : data.rows) fillFields(out, block, data, &row, marksAsEntities);
        pos = close + kClose.size();
    }
    // The text after the last block, or the whole template when it has no block.
    fillFields(out, templ.substr(pos), data, first, marksAsEntities);
    return out;
}

}  // namespace report
