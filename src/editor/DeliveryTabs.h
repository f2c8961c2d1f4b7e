// The editor's tabs "Transporte", "Cita" and "Seguimiento de entrega": the date-time columns shown
// in a date picker and an hour picker, the option groups stored as small numbers, the appointment
// defaults and the enabling rules. The panel supplies its controls through DeliveryTabsControls.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace engine {
class Recordset;
}

namespace editor {

// A date-time column and its pickers (no hour picker: a date-only column).
struct DateTimePickers {
    const char* column;
    const char* date;
    const char* hour;  // "" for none
};
const std::vector<DateTimePickers>& dateTimePickers();

// An option group: the options "group(0)", "group(1)", … and the value each one stores.
struct OptionGroup {
    const char* column;
    const char* group;
    std::vector<std::int16_t> values;
};
const std::vector<OptionGroup>& optionGroups();

inline constexpr int kTransportTab = 2;
inline constexpr int kAppointmentTab = 3;
inline constexpr int kDeliveryTab = 4;

class DeliveryTabsControls {
public:
    virtual ~DeliveryTabsControls() = default;
    // A picker's value as a date serial (none when the picker is empty).
    virtual std::optional<double> picker(const std::string& name) = 0;
    virtual void setPicker(const std::string& name, std::optional<double> serial) = 0;
    virtual void setEnabled(const std::string& name, bool enabled) = 0;
    // The selected option's index of a group (-1 none); -1 clears the group.
    virtual int selectedOption(const std::string& group) = 0;
    virtual void selectOption(const std::string& group, int index) = 0;
    virtual bool tabVisible(int index) = 0;
};

// What the load remembers for the delivery history.
struct DeliveryLoadedValues {
    std::int16_t LoadedStatusDeliveryID = 0;
    double LoadedDeliveryDateTime = 0;  // the zero date when none
};

// A column's value as a date serial: none for Null, empty text and the zero date.
std::optional<double> dateTimeOf(const rt::Variant& value);

// The load: `value` reads a column of the document's record; `stored` is a saved document.
void LoadTransportAndAppointmentData(DeliveryTabsControls& c, const std::function<rt::Variant(const char*)>& value,
                                     bool stored, double today, DeliveryLoadedValues& loaded);
// The save steps (the caller runs each only when its module parameter is exactly 1).
void SaveTransportData(DeliveryTabsControls& c, engine::Recordset& record);
void SaveAppointmentData(DeliveryTabsControls& c, engine::Recordset& record);
// The three appointment pickers.
void SetAppointmentPickersEnabled(DeliveryTabsControls& c, bool enabled);
// A date picker of a pair changed: its hour picker is enabled exactly when the date shows a value.
void DatePickerChanged(DeliveryTabsControls& c, const std::string& datePicker);

}  // namespace editor
