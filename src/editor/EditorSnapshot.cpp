/*
 * Flattens values into one text by type, each closed by the same separator, so two snapshots can
 * be compared only when they were built by the same calls in the same order.
 */
#include "editor/EditorSnapshot.h"

#include <charconv>

#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace editor {

namespace {
constexpr char kEnd = '\x1f';
}

void EditorSnapshot::add(const rt::Variant& value) {
    switch (value.type()) {
        case rt::VarType::Empty:
        // Only the separator is written, so Null, Empty and a zero-length string look alike, and a
        // change between them does not show.
        case rt::VarType::Null:
            break;
        case rt::VarType::Date:
            text_ += rt::isoDateTime(rt::CDate(value));
            break;
        case rt::VarType::Boolean:
            text_ += rt::CBool(value) ? "-1" : "0";
            break;
        case rt::VarType::String:
            text_ += rt::CStr(value);
            break;
        default:
            if (value.isNumber()) {
                // The shortest text that reads back as the same double, "." decimals in any locale.
                char buffer[32];
                // A double's shortest form takes at most 24 characters, so the buffer suffices;
                // the text is not terminated, hence the append by range.
                const auto end = std::to_chars(buffer, buffer + sizeof buffer, rt::CDbl(value)).ptr;
                text_.append(buffer, end);
            } else {
                text_ += rt::CStr(value);
            }
            break;
    }
    text_ += kEnd;
}

void EditorSnapshot::add(const std::string& text) {
    text_ += text;
    text_ += kEnd;
}

void EditorSnapshot::addLines(const model::clsDocumentItems& lines) {
    for (const auto& line : lines) {
        // Columns and slots count from 1.
        for (int i = 1; i <= model::clsDocumentItem::kStandardColumns; ++i)
            add(line->Value(rt::Variant(static_cast<std::int32_t>(i))));
        for (int slot = 1; slot <= model::clsDocumentItem::kExtraSlots; ++slot) add(line->extraSlot(slot));
    }
}

}  // namespace editor
