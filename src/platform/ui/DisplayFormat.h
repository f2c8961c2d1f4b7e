// The one formatter for what windows show: grid cells, labels, list texts. Named formats
// ("Standard", "Percent", "Medium Date", "Currency", ...) and patterns ("#,##0.00", "00000",
// "YYYY-MM-DD hh:nn:ss") go through the runtime's Format; Null and Empty show as "".
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "runtime/Variant.h"

namespace ui {

std::string formatDisplay(const rt::Variant& value, std::string_view format);
QString formatDisplayQ(const rt::Variant& value, std::string_view format);

}  // namespace ui
