/*
 * Two tables tie record columns to controls, and both the load and the save walk them, so a column
 * goes back through the controls that showed it. Date-times travel as serials, the whole part
 * being the day and the fraction the time of day. The load fills the pickers first and then sets
 * what is enabled, because the enabling reads the pickers back. The save functions only set fields
 * on the recordset; updating it is left to the caller.
 */
#include "editor/DeliveryTabs.h"

#include <cmath>

#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"

namespace editor {

namespace {

const char* const kAppointmentPickers[] = {"dtpAppointmentDate", "dtpAppointmentHourFrom", "dtpAppointmentHourTo"};

std::string formatted(double serial, const char* pattern) { return rt::Format(rt::Variant::date(serial), pattern); }

// The column must be spelled as in optionGroups(); an unknown one gets the first group instead of
// an error.
const OptionGroup& group(const char* column) {
    for (const OptionGroup& g : optionGroups())
        if (std::string(g.column) == column) return g;
    return optionGroups().front();
}

// The option of a group that stores `value` (-1 for none).
int optionOf(const OptionGroup& g, const rt::Variant& value) {
    if (value.isNull() || value.isEmpty()) return -1;
    const double v = engine::toNumber(engine::getValue(value));
    // The result is the position in the list, not the stored value: for DeliveryLocal, whose
    // values are {1, 0}, a stored 0 gives option 1.
    for (std::size_t i = 0; i < g.values.size(); ++i)
        if (v == g.values[i]) return static_cast<int>(i);
    return -1;
}

}  // namespace

const std::vector<DateTimePickers>& dateTimePickers() {
    static const std::vector<DateTimePickers> pickers = {
        {"TransportFechaHoraProgramada", "dtpFechaProgramada", "dtpHoraProgramada"},
        {"TransportFechaHoraArribo", "dtpFechaArribo", "dtpHoraArribo"},
        {"TransportFechaHoraInicio", "dtpFechaInicio", "dtpHoraInicio"},
        {"TransportFechaHoraTermino", "dtpFechaTermino", "dtpHoraTermino"},
        {"TransportFechaHoraSalida", "dtpFechaSalida", "dtpHoraSalida"},
        {"TransportFechaHoraEntrega", "dtpFechaEntrega", "dtpHoraEntrega"},
        {"DatePOD", "dtpFechaPOD", "dtpHoraPOD"},
        {"TransportPedimentoDate", "dtpFechaPedimento", ""},
    };
    return pickers;
}

// The order inside each value list is the order of the option buttons. Changing it would make
// stored records select another option and new saves store another number.
const std::vector<OptionGroup>& optionGroups() {
    static const std::vector<OptionGroup> groups = {
        {"AppointmentRequired", "optAppointment", {0, 1}},
        {"DeliveryLocal", "optDeliveryLocation", {1, 0}},
        {"DeliveryParcel", "optDeliveryParcel", {1, 0}},
        {"StatusDeliveryID", "optStatusDelivery", {1, 2, 3}},
    };
    return groups;
}

std::optional<double> dateTimeOf(const rt::Variant& value) {
    if (value.isNull() || value.isEmpty()) return std::nullopt;
    double serial = 0;
    if (value.isString()) {
        // Text that cannot be read as a date counts as no date; it does not raise.
        if (value.toString().empty() || !rt::parseDate(value.toString(), serial)) return std::nullopt;
    } else {
        serial = engine::toNumber(value);
    }
    if (serial == 0) return std::nullopt;
    return serial;
}

void LoadTransportAndAppointmentData(DeliveryTabsControls& c, const std::function<rt::Variant(const char*)>& value,
                                     bool stored, double today, DeliveryLoadedValues& loaded) {
    // An unsaved document skips this block, so its date and hour pickers stay as the caller left
    // them.
    if (stored) {
        for (const DateTimePickers& p : dateTimePickers()) {
            const std::optional<double> at = dateTimeOf(value(p.column));
            if (!at) {
                c.setPicker(p.date, std::nullopt);  // the hour picker keeps what it shows
                continue;
            }
            // A serial ending in .75 puts the bare day in the date picker and the whole serial in
            // the hour picker, which shows 18:00. The save takes only the time from the latter.
            c.setPicker(p.date, std::floor(*at));
            // The test reads the first character of the name, so a date-only column, whose hour
            // name is "", is skipped.
            if (*p.hour) c.setPicker(p.hour, *at);
        }
    }
    if (c.tabVisible(kTransportTab)) {
        for (const DateTimePickers& p : dateTimePickers())
            if (*p.hour) c.setEnabled(p.hour, c.picker(p.date).has_value());
        // The reset has to come before the delivery tab's block, which fills the same structure;
        // after it, the loaded status and date would be lost.
        loaded = {};
    }
    if (c.tabVisible(kAppointmentTab)) {
        const rt::Variant required = value("AppointmentRequired");
        // Without a stored answer no option is selected, and the pickers show default values but
        // stay disabled.
        if (required.isNull() || required.isEmpty()) {
            SetAppointmentPickersEnabled(c, false);
            c.setPicker("dtpAppointmentDate", std::floor(today));
            // Hours are fractions of a day: 9/24 = 0.375 is 09:00 and 18/24 = 0.75 is 18:00.
            c.setPicker("dtpAppointmentHourFrom", 9.0 / 24);
            c.setPicker("dtpAppointmentHourTo", 18.0 / 24);
            c.selectOption("optAppointment", -1);
        } else {
            // The selection counts as the option's click: the pickers follow it.
            const int option = optionOf(group("AppointmentRequired"), required);
            c.selectOption("optAppointment", option);
            // Option 1 stores 1, an appointment required, and enables the pickers. A stored value
            // outside the group gives -1, which clears the selection and leaves their enabling as
            // it was.
            if (option >= 0) SetAppointmentPickersEnabled(c, option == 1);
        }
        for (const char* column : {"DeliveryLocal", "DeliveryParcel"}) {
            const OptionGroup& g = group(column);
            const rt::Variant v = value(column);
            // A column without a value leaves the group's selection untouched; it does not clear
            // it.
            if (!v.isNull() && !v.isEmpty()) c.selectOption(g.group, optionOf(g, v));
        }
    }
    if (c.tabVisible(kDeliveryTab)) {
        const rt::Variant status = value("StatusDeliveryID");
        if (!status.isNull() && !status.isEmpty())
            c.selectOption("optStatusDelivery", optionOf(group("StatusDeliveryID"), status));
        loaded.LoadedStatusDeliveryID = static_cast<std::int16_t>(engine::toNumber(engine::getValue(status)));
        if (const std::optional<double> delivered = dateTimeOf(value("TransportFechaHoraEntrega")))
            loaded.LoadedDeliveryDateTime = *delivered;
    }
}

void SaveTransportData(DeliveryTabsControls& c, engine::Recordset& record) {
    for (const DateTimePickers& p : dateTimePickers()) {
        const std::optional<double> date = c.picker(p.date);
        // The date decides alone: when it is empty the column becomes Null, even if the hour
        // picker still shows a time.
        if (!date) {
            record.setValue(p.column, rt::Variant::null());
            continue;
        }
        std::string text = formatted(*date, "YYYY-MM-DD");
        if (*p.hour) {
            const std::optional<double> hour = c.picker(p.hour);
            // An hour picker without a value saves midnight, 00:00:00. In this pattern "nn" is the
            // minutes, since "mm" can mean the month.
            text += " " + formatted(hour ? *hour : 0.0, "hh:nn:ss");
        }
        record.setValue(p.column, rt::Variant(text));
    }
}

void SaveAppointmentData(DeliveryTabsControls& c, engine::Recordset& record) {
    // Every group is written, the delivery status included. A group with nothing selected leaves
    // its column as stored, unlike an empty date, which is saved as Null.
    for (const OptionGroup& g : optionGroups()) {
        const int option = c.selectedOption(g.group);
        if (option >= 0 && option < static_cast<int>(g.values.size()))
            record.setValue(g.column, rt::Variant(g.values[static_cast<std::size_t>(option)]));
    }
}

void SetAppointmentPickersEnabled(DeliveryTabsControls& c, bool enabled) {
    for (const char* name : kAppointmentPickers) c.setEnabled(name, enabled);
}

void DatePickerChanged(DeliveryTabsControls& c, const std::string& datePicker) {
    // A name not in the table, or the date-only picker, changes nothing.
    for (const DateTimePickers& p : dateTimePickers())
        if (datePicker == p.date && *p.hour) c.setEnabled(p.hour, c.picker(p.date).has_value());
}

}  // namespace editor
