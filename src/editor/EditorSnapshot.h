// The change snapshot of the editor: one text made of everything the user can change (every
// value of every line, extra line columns included, then the editor's own values and the
// panel's controls). Numbers and dates are written the same way on every call and whatever
// the user's locale ("." decimals, ISO dates), so unchanged data always gives the same text.
#pragma once

#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace model {
class clsDocumentItems;
}

namespace editor {

class EditorSnapshot {
public:
    // Appends a value: Null and Empty add nothing; numbers as the language writes them, dates
    // as "YYYY-MM-DD HH:MM:SS", Booleans as -1 and 0. Each value ends with a separator, so a
    // character that moves from one value to the next still counts as a change.
    void add(const rt::Variant& value);
    void add(const std::string& text);
    // Every value of every line, in line order and column order.
    void addLines(const model::clsDocumentItems& lines);
    const std::string& text() const noexcept { return text_; }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

}  // namespace editor
