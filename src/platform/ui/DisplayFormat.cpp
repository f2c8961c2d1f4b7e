/*
 * Turns a value into display text: objects, arrays and missing values also give an empty text, and
 * an empty format falls back to the value's own text.
 */
#include "platform/ui/DisplayFormat.h"

#include "platform/ui/QtConvert.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"

namespace ui {

std::string formatDisplay(const rt::Variant& value, std::string_view format) {
    if (value.isNull() || value.isEmpty() || value.isObject() || value.isArray() || value.isMissing()) return {};
    if (format.empty()) return value.toString();
    return rt::Format(value, format);
}

QString formatDisplayQ(const rt::Variant& value, std::string_view format) { return qs(formatDisplay(value, format)); }

}  // namespace ui
