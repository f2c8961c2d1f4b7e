// Conversions between the runtime's values and Qt's: text, colours, dates.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Units.h"
#include "runtime/Variant.h"

class QWidget;

namespace ui {

inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string ss(const QString& s) { return s.toStdString(); }

// A colour number (0x00BBGGRR) as a QColor.
QColor fromVbColor(std::int32_t bgr);
// "&H00F1D9C1&" and the like; an invalid QColor for other text.
QColor fromVbColorText(std::string_view text);
std::int32_t toVbColor(const QColor& c);

// OLE date serial <-> local date and time (whole seconds).
QDateTime dateTimeFromSerial(double serial);
double serialFromDateTime(const QDateTime& dt);
// A Date value for a QDateTime; Null for an invalid or absent one.
rt::Variant dateVariant(const std::optional<QDateTime>& dt);
// The QDateTime of a value that holds a date (or a text/number convertible to one); nothing
// for Null, Empty or a value that is no date.
std::optional<QDateTime> dateTimeFromVariant(const rt::Variant& v);

// Applies a widget's background as the windows set it: a fill colour for the whole widget.
void setBackColor(QWidget* w, const QColor& c);

}  // namespace ui
