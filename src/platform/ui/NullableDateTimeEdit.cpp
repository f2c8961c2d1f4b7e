/*
 * Pairs a check box with a date editor so that a cleared tick reads as Null. The signals of both
 * children lead to changed(), but only while silent_ is 0; the setters for the value and the tick
 * hold a Silence on that counter, so changes made by code stay quiet. Whether the editor is
 * enabled follows from checkable_ and the tick, and reading back depends on the format as well.
 */
#include "platform/ui/NullableDateTimeEdit.h"

#include "platform/ui/Silence.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>

#include "platform/ui/QtConvert.h"
#include "runtime/DateTime.h"

namespace ui {

NullableDateTimeEdit::NullableDateTimeEdit(QWidget* parent, Format format, bool checkable)
    : QWidget(parent),
      check_(new QCheckBox(this)),
      edit_(new QDateTimeEdit(this)),
      format_(format),
      checkable_(checkable) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(check_);
    layout->addWidget(edit_, 1);
    setFocusProxy(edit_);
    edit_->setLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
    edit_->setCalendarPopup(format != Time);
    // Midnight, so a picker nobody has touched carries no stray time of day.
    edit_->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    // Ticked before the signals are connected, so construction emits nothing.
    check_->setChecked(true);
    check_->setVisible(checkable_);
    applyFormat();
    connect(edit_, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime&) {
        if (silent_ == 0) emit changed();
    });
    connect(check_, &QCheckBox::toggled, this, [this](bool) {
        updateEnabled();
        if (silent_ == 0) emit changed();
    });
}

std::optional<QDateTime> NullableDateTimeEdit::value() const {
    // A hidden check box has no say: without checkable_ there is always a value.
    if (checkable_ && !check_->isChecked()) return std::nullopt;
    return edit_->dateTime();
}

void NullableDateTimeEdit::setValue(const std::optional<QDateTime>& v) {
    Silence quiet(silent_);
    if (!v || !v->isValid()) {
        // A picker without a check box cannot show Null; it keeps its date.
        if (checkable_) check_->setChecked(false);
    } else {
        // The Null branch leaves the editor's date alone, so ticking the box again brings the last
        // date back.
        edit_->setDateTime(*v);
        check_->setChecked(true);
    }
    updateEnabled();
}

rt::Variant NullableDateTimeEdit::Value() const {
    auto v = value();
    if (!v) return rt::Variant::null();
    // The time format drops the editor's date and returns the time of day only.
    if (format_ == Time) {
        QTime t = v->time();
        return rt::Variant::date(rt::TimeSerial(t.hour(), t.minute(), t.second()));
    }
    // The date formats cut the time: 3 May 14:30 reads as 3 May 00:00. Only Custom keeps both
    // parts.
    if (format_ != Custom) return dateVariant(QDateTime(v->date(), QTime(0, 0)));
    return dateVariant(v);
}

void NullableDateTimeEdit::setVariantValue(const rt::Variant& v) { setValue(dateTimeFromVariant(v)); }

void NullableDateTimeEdit::setCheckable(bool c) {
    checkable_ = c;
    check_->setVisible(c);
    if (!c) {
        Silence quiet(silent_);
        // The tick is restored when the box goes away, so making the picker checkable again later
        // starts with a value, not with Null.
        check_->setChecked(true);
    }
    updateEnabled();
}

bool NullableDateTimeEdit::isChecked() const { return !checkable_ || check_->isChecked(); }

void NullableDateTimeEdit::setChecked(bool c) {
    Silence quiet(silent_);
    check_->setChecked(c || !checkable_);
    updateEnabled();
}

void NullableDateTimeEdit::setFormat(Format f) {
    format_ = f;
    applyFormat();
}

void NullableDateTimeEdit::setCustomFormat(const QString& qtPattern) {
    // The pattern outlives a change of format: setFormat(Custom) later picks it up again.
    custom_ = qtPattern;
    format_ = Custom;
    applyFormat();
}

void NullableDateTimeEdit::applyFormat() {
    switch (format_) {
        case LongDate:
            edit_->setDisplayFormat(QStringLiteral("dddd, d 'de' MMMM 'de' yyyy"));
            break;
        case ShortDate:
            edit_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            break;
        case Time:
            edit_->setDisplayFormat(QStringLiteral("hh:mm:ss"));
            break;
        case Custom:
            edit_->setDisplayFormat(custom_.isEmpty() ? QStringLiteral("dd-MMM-yy") : custom_);
            break;
    }
    edit_->setCalendarPopup(format_ != Time);
}

void NullableDateTimeEdit::updateEnabled() { edit_->setEnabled(!checkable_ || check_->isChecked()); }

}  // namespace ui
