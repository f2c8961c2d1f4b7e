// The date-time text of a date picker and a time picker read together, as the delivery facts
// store it: the date as "YYYY-MM-DD", one blank and the time as "HH:NN:SS" (24-hour clock).
#pragma once

#include <QDateTime>
#include <QDateTimeEdit>
#include <string>

#include "platform/ui/NullableDateTimeEdit.h"

namespace logistics {

inline std::string pickerDateTimeText(const ui::NullableDateTimeEdit& date, const ui::NullableDateTimeEdit& time) {
    const QDate d = date.editor()->date();
    const QTime t = time.editor()->time();
    return (d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss")))
        .toStdString();
}

}  // namespace logistics
