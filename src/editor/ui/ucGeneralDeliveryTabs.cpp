// The logistics tabs over the editor's widgets (DeliveryTabs): the picker pairs, the option groups,
// the appointment pickers; their load and save steps, the delivery history of the save, and the
// delivery address button with the address the save stores (DeliveryAddressChoice).
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <cmath>

#include "ModuleParameterAccess.h"
#include "WindowMembers.h"
#include "editor/DeliveryAddressChoice.h"
#include "editor/DeliveryTabs.h"
#include "editor/SaveDeliveryHistory.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "ucGeneral.h"

namespace editor {

namespace {

// Group "optAppointment" with index 1 gives "optAppointment(1)", the name under which control()
// finds that button. The loops over a group start at index 0.
QString optionName(const std::string& group, int index) {
    return QString::fromStdString(group + "(" + std::to_string(index) + ")");
}

}  // namespace

// The tabs' controls as DeliveryTabs reads and sets them.
class PanelDeliveryTabs : public DeliveryTabsControls {
public:
    explicit PanelDeliveryTabs(ucGeneral& p) : p_(p) {}

    // A null and an empty picker both come back as nullopt, so a cleared picker stays distinct
    // from a date whose serial is 0.
    std::optional<double> picker(const std::string& name) override {
        const rt::Variant v = pickerWidget(name)->Value();
        if (v.isNull() || v.isEmpty()) return std::nullopt;
        return rt::CDbl(v);
    }
    // The reverse of picker(): no serial writes null and clears the widget, where a serial of 0
    // would have set a real date.
    void setPicker(const std::string& name, std::optional<double> serial) override {
        pickerWidget(name)->setVariantValue(serial ? rt::Variant::date(*serial) : rt::Variant::null());
    }
    // The Enabled flag kept in controls_ and the widget itself are set together. Changing just one
    // would let code that reads the flag disagree with what the user sees.
    void setEnabled(const std::string& name, bool enabled) override {
        p_.controls_.at(name).Enabled = enabled;
        p_.control(QString::fromStdString(name))->setEnabled(enabled);
    }
    // Tries group(0), group(1) and so on until a name finds no radio button, and that missing name
    // marks the end. The indices must therefore run without a gap. The result is -1 when no button
    // is checked, and also for a group that has no buttons.
    int selectedOption(const std::string& group) override {
        for (int i = 0;; ++i) {
            auto* option = qobject_cast<QRadioButton*>(p_.control(optionName(group, i)));
            if (!option) return -1;
            if (option->isChecked()) return i;
        }
    }
    // Visits the whole group, so an index that matches no button, such as -1, leaves the group
    // with nothing checked.
    void selectOption(const std::string& group, int index) override {
        for (int i = 0;; ++i) {
            auto* option = qobject_cast<QRadioButton*>(p_.control(optionName(group, i)));
            if (!option) return;
            // An exclusive group cannot be emptied while exclusive.
            option->setAutoExclusive(false);
            option->setChecked(i == index);
            option->setAutoExclusive(true);
        }
    }
    // A missing tab widget counts as a hidden tab.
    bool tabVisible(int index) override {
        auto* tabs = qobject_cast<QTabWidget*>(p_.control(QStringLiteral("SSTab1")));
        return tabs && tabs->isTabVisible(index);
    }

private:
    // The cast is unchecked: name must be that of a NullableDateTimeEdit on the editor.
    ui::NullableDateTimeEdit* pickerWidget(const std::string& name) const {
        return static_cast<ui::NullableDateTimeEdit*>(p_.control(QString::fromStdString(name)));
    }
    // Borrowed, not owned. The adapters are locals of one ucGeneral method or slot and end with
    // it.
    ucGeneral& p_;
};

void ucGeneral::connectDeliveryTabControls() {
    for (const DateTimePickers& pair : dateTimePickers()) {
        // A date without an hour picker beside it has nothing that must follow its change, so it
        // is not connected.
        if (!*pair.hour) continue;
        // The slot runs long after this loop has ended, so it captures its own copy of the name.
        const std::string date = pair.date;
        connect(static_cast<ui::NullableDateTimeEdit*>(control(QString::fromUtf8(pair.date))),
                &ui::NullableDateTimeEdit::changed, this, [this, date] {
                    PanelDeliveryTabs c(*this);
                    DatePickerChanged(c, date);
                });
    }
    // Option 1 enables the appointment pickers and option 0 disables them. Qt emits clicked for
    // the user's click but not for setChecked, so selectOption does not set this off.
    for (int i = 0; i < 2; ++i)
        connect(static_cast<QAbstractButton*>(control(optionName("optAppointment", i))), &QAbstractButton::clicked, this,
                [this, i] {
                    PanelDeliveryTabs c(*this);
                    SetAppointmentPickersEnabled(c, i == 1);
                });
    connect(static_cast<QAbstractButton*>(control(QStringLiteral("cmdAddressDelivery"))), &QAbstractButton::clicked, this,
            [this] { cmdAddressDelivery_Click(); });
}

void ucGeneral::LoadTransportAndAppointmentData(engine::Recordset* record) {
    PanelDeliveryTabs c(*this);
    const bool hasRow = record && !record->eof();
    // A document counts as stored once its window carries an ID above 0. The load is told so only
    // if there is also a row to read.
    const bool stored = Frm && rt::CLng(engine::getValue(windowMember(Frm, "ID"))) > 0;
    // The column reader answers null when there is no row or the recordset lacks the column, so
    // neither case raises an error. SaveDeliveryHistory later reads the loaded status and date
    // from deliveryLoaded_, so this load has to come first.
    editor::LoadTransportAndAppointmentData(
        c, [&](const char* column) { return hasRow && record->hasField(column) ? record->value(column) : rt::Variant::null(); },
        stored && hasRow, rt::Today(), deliveryLoaded_);
}

// Without a window, or with ShowTransportTab other than 1, the record is left as the caller passed
// it.
void ucGeneral::SaveTransportData(engine::Recordset& record) {
    if (!Frm || document::GetNumericModuleParameter("ShowTransportTab", rt::Variant(Frm)) != 1) return;
    PanelDeliveryTabs c(*this);
    editor::SaveTransportData(c, record);
}

// Has a parameter of its own, so the appointment can be saved while the transport data is not, and
// the other way round.
void ucGeneral::SaveAppointmentData(engine::Recordset& record) {
    if (!Frm || document::GetNumericModuleParameter("ShowApointmentTab", rt::Variant(Frm)) != 1) return;
    PanelDeliveryTabs c(*this);
    editor::SaveAppointmentData(c, record);
}

void ucGeneral::SaveDeliveryHistory() {
    if (!Frm || document::GetNumericModuleParameter("ShowDeliveryTab", rt::Variant(Frm)) != 1) return;
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng) return;
    PanelDeliveryTabs c(*this);
    DeliveryHistoryFacts f;
    f.DocumentID = rt::CLng(engine::getValue(windowMember(Frm, "ID")));
    const int option = c.selectedOption("optStatusDelivery");
    // Option indices start at 0 and status ids at 1: option 2 is stored as 3, and no selection
    // (-1) as 0.
    f.StatusDeliveryID = static_cast<std::int16_t>(option < 0 ? 0 : option + 1);
    f.AppointmentDate = c.picker("dtpAppointmentDate");
    f.Comments = static_cast<QPlainTextEdit*>(control(QStringLiteral("txtDeliveryComments")))->toPlainText().toStdString();
    // The values found at load travel beside the current ones taken from the controls above.
    f.LoadedStatusDeliveryID = deliveryLoaded_.LoadedStatusDeliveryID;
    f.LoadedDeliveryDateTime = deliveryLoaded_.LoadedDeliveryDateTime;
    f.UserID = eng->UserID();
    f.Now = rt::Now();
    editor::SaveDeliveryHistory(eng->db(), f);
}

// Works on a copy of the editor's address fields and writes them back at the end, so a click that
// ends in NoParty changes none of them.
void ucGeneral::cmdAddressDelivery_Click() {
    DeliveryAddressState s;
    // Without a window the party is 0 and editing is allowed.
    s.BusinessEntityID = Frm ? rt::CLng(engine::getValue(windowMember(Frm, "BusinessEntityID"))) : 0;
    s.AllowEdit = !Frm || rt::CBool(windowMember(Frm, "AllowEdit"));
    s.DeliverToAddressID = DeliverToAddressID;
    s.KeptDeliveredBy = DeliveredBy;
    s.KeptDeliveredFrom = DeliveredFrom;
    s.KeptDeliveredTo = DeliveredTo;
    const AddressButtonResult result =
        editor::cmdAddressDelivery_Click(s, deliveryAddressTools(), [](const std::string& text) { ui::showInfo(text, "Documento"); });
    if (result == AddressButtonResult::NoParty) {
        if (QWidget* party = control(QStringLiteral("cboBusinessEntity")); party && party->isVisible()) party->setFocus();
        return;
    }
    // A click that brings no list leaves the one already held in place, and that is the list
    // SaveDeliveryAddresses will store.
    if (s.addresses) lists_.hold(EditorOwnedLists::DeliveryAddresses, s.addresses);
    DeliverToAddressID = s.DeliverToAddressID;
    DeliveredBy = s.KeptDeliveredBy;
    DeliveredFrom = s.KeptDeliveredFrom;
    DeliveredTo = s.KeptDeliveredTo;
}

bool ucGeneral::hasDeliveryAddresses() const { return lists_.holds(EditorOwnedLists::DeliveryAddresses); }

// Does nothing while no address list is held.
void ucGeneral::SaveDeliveryAddresses() {
    if (hasDeliveryAddresses()) lists_.get<DeliveryAddressList>(EditorOwnedLists::DeliveryAddresses)->Save();
}

// With no list held the choice is made from DeliverToAddressID and a null list.
std::int32_t ucGeneral::GetDeliveryAddressID() const {
    const auto list =
        hasDeliveryAddresses() ? lists_.get<DeliveryAddressList>(EditorOwnedLists::DeliveryAddresses) : nullptr;
    return editor::GetDeliveryAddressID(DeliverToAddressID, list.get());
}

}  // namespace editor
