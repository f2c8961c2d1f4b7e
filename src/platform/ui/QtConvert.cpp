/*
 * Translates colours and dates between the runtime's number formats and Qt's types, and paints
 * widget backgrounds. Dates pass through rt::DateParts in both directions; missing or unreadable
 * input becomes an invalid colour, an empty optional or Null.
 */
#include "platform/ui/QtConvert.h"

#include <QPalette>
#include <QWidget>
#include <cmath>

#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace ui {

// Red sits in the lowest byte: 0x00F1D9C1 gives red 193, green 217, blue 241.
QColor fromVbColor(std::int32_t bgr) {
    Rgb c = rgbFromVbColor(bgr);
    return QColor(c.red, c.green, c.blue);
}

QColor fromVbColorText(std::string_view text) {
    auto v = parseVbColor(text);
    if (!v) return {};
    return fromVbColor(*v);
}

std::int32_t toVbColor(const QColor& c) { return vbColorFromRgb(Rgb{c.red(), c.green(), c.blue()}); }

QDateTime dateTimeFromSerial(double serial) {
    rt::DateParts p = rt::splitDate(serial);
    return QDateTime(QDate(p.year, p.month, p.day), QTime(p.hour, p.minute, p.second));
}

// Milliseconds are dropped: 10:15:30.900 is stored as 10:15:30.
double serialFromDateTime(const QDateTime& dt) {
    rt::DateParts p;
    p.year = dt.date().year();
    p.month = dt.date().month();
    p.day = dt.date().day();
    p.hour = dt.time().hour();
    p.minute = dt.time().minute();
    p.second = dt.time().second();
    return rt::joinDate(p);
}

rt::Variant dateVariant(const std::optional<QDateTime>& dt) {
    if (!dt || !dt->isValid()) return rt::Variant::null();
    return rt::Variant::date(serialFromDateTime(*dt));
}

std::optional<QDateTime> dateTimeFromVariant(const rt::Variant& v) {
    if (v.isNull() || v.isEmpty()) return std::nullopt;
    if (v.type() == rt::VarType::Date) return dateTimeFromSerial(v.dateValue());
    if (v.isString() && v.str().empty()) return std::nullopt;
    try {
        // Plain numbers are let through as date serials even where IsDate refuses them; an error
        // raised by the conversion ends as no date.
        if (!rt::IsDate(v) && !v.isNumber()) return std::nullopt;
        return dateTimeFromSerial(rt::CDate(v));
    } catch (...) {
        return std::nullopt;
    }
}

void setBackColor(QWidget* w, const QColor& c) {
    if (!w) return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    // Entry fields paint with Base and plain widgets with Window, so both roles get the colour.
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}  // namespace ui
