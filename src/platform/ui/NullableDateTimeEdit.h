// A date or time picker whose value may be Null: a check box in front of the editor, as the
// windows' checkable pickers. Unchecked (or without a value) reads as Null. Setting the value
// from code is silent; changed() fires for the user's edits and ticks only.
#pragma once

#include <QDateTime>
#include <QWidget>
#include <optional>

#include "runtime/Variant.h"

class QCheckBox;
class QDateTimeEdit;

namespace ui {

class NullableDateTimeEdit : public QWidget {
    Q_OBJECT
public:
    // The picker's formats: 0 long date, 1 short date, 2 time, 3 custom.
    enum Format { LongDate = 0, ShortDate = 1, Time = 2, Custom = 3 };
    explicit NullableDateTimeEdit(QWidget* parent = nullptr, Format format = ShortDate, bool checkable = false);

    std::optional<QDateTime> value() const;
    void setValue(const std::optional<QDateTime>& v);
    // As the windows read it: a Date, or Null.
    rt::Variant Value() const;
    void setVariantValue(const rt::Variant& v);

    bool checkable() const noexcept { return checkable_; }
    void setCheckable(bool c);
    bool isChecked() const;
    void setChecked(bool c);  // silent

    Format format() const noexcept { return format_; }
    void setFormat(Format f);
    // The display pattern of the Custom format ("Medium Date" reads "dd-MMM-yy").
    void setCustomFormat(const QString& qtPattern);

    QDateTimeEdit* editor() const { return edit_; }
    QCheckBox* checkBox() const { return check_; }

signals:
    void changed();

private:
    void applyFormat();
    void updateEnabled();
    QCheckBox* check_;
    QDateTimeEdit* edit_;
    Format format_;
    bool checkable_;
    QString custom_;
    int silent_ = 0;
};

}  // namespace ui
