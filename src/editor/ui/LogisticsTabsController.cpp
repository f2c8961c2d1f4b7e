/*
 * Binds the editor panel's transport, appointment and delivery controls to Qt-free functions,
 * through a small adapter built afresh for each call that finds pickers, buttons and option groups
 * by control name. The load step fills loaded_, and the history step later sends those values
 * along with the current ones, so loading comes first. A delivery date runs from an order time
 * through CalculateDeliveryDate into its picker, after which the express box is enabled or
 * disabled to match. The chosen address lives in the shared EditorState and the panel's owned
 * lists, written by the address button and read by the save.
 */
#include "editor/ui/LogisticsTabsController.h"

#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <cmath>

#include "editor/CalculateDeliveryDate.h"
#include "editor/DeliveryAddressChoice.h"
#include "editor/DeliveryTabs.h"
#include "editor/SaveDeliveryHistory.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/WindowMembers.h"
#include "host/ModuleParameterAccess.h"
#include "model/Services.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"

namespace editor {

namespace {

// Gives the control name of one option in a group: "optAppointment" with index 1 becomes
// "optAppointment(1)".
QString optionName(const std::string& group, int index) {
    return QString::fromStdString(group + "(" + std::to_string(index) + ")");
}

ui::NullableDateTimeEdit* picker(const EditorPanel& p, const char* name) {
    return &p.ctl<ui::NullableDateTimeEdit>(name);
}

// Null and empty both come back as 0, so a caller that must tell a missing date from serial 0 has
// to test for Null itself first.
double serialOf(const rt::Variant& v) {
    if (v.isNull() || v.isEmpty()) return 0;
    return rt::CDbl(v);
}

}  // namespace

// The tabs' controls as DeliveryTabs reads and sets them.
class PanelDeliveryTabs : public DeliveryTabsControls {
public:
    explicit PanelDeliveryTabs(EditorPanel& p) : p_(p) {}

    std::optional<double> picker(const std::string& name) override {
        const rt::Variant v = pickerWidget(name)->Value();
        if (v.isNull() || v.isEmpty()) return std::nullopt;
        return rt::CDbl(v);
    }
    void setPicker(const std::string& name, std::optional<double> serial) override {
        pickerWidget(name)->setVariantValue(serial ? rt::Variant::date(*serial) : rt::Variant::null());
    }
    void setEnabled(const std::string& name, bool enabled) override {
        // The panel's own Enabled entry and the widget's state are separate, so both are set
        // together; changing one alone would leave them disagreeing.
        p_.controls().at(name).Enabled = enabled;
        p_.control(QString::fromStdString(name))->setEnabled(enabled);
    }
    int selectedOption(const std::string& group) override {
        // The options of a group are numbered from 0 up to the first number the form lacks.
        for (int i = 0; p_.hasControl(optionName(group, i)); ++i)
            if (p_.ctl<QRadioButton>(optionName(group, i)).isChecked()) return i;
        // Reached when no option is checked and also when the group has no controls at all;
        // SaveDeliveryHistory turns this -1 into status 0.
        return -1;
    }
    // An index that matches no option, such as -1, leaves the whole group unchecked.
    void selectOption(const std::string& group, int index) override {
        for (int i = 0; p_.hasControl(optionName(group, i)); ++i) {
            auto* option = &p_.ctl<QRadioButton>(optionName(group, i));
            // An exclusive group cannot be emptied while exclusive.
            option->setAutoExclusive(false);
            // setChecked does not emit clicked, so the handlers that connectTabControls attaches
            // to clicked do not run from here.
            option->setChecked(i == index);
            option->setAutoExclusive(true);
        }
    }
    bool tabVisible(int index) override {
        auto* tabs = &p_.ctl<QTabWidget>(QStringLiteral("SSTab1"));
        return tabs->isTabVisible(index);
    }

private:
    ui::NullableDateTimeEdit* pickerWidget(const std::string& name) const {
        return &p_.ctl<ui::NullableDateTimeEdit>(QString::fromStdString(name));
    }
    EditorPanel& p_;
};

LogisticsTabsController::LogisticsTabsController(EditorPanel& panel, EditorState& state) : p_(panel), s_(state) {}

void LogisticsTabsController::connectTabControls() {
    // An operator is typed the first time and offered from the stored ones afterwards.
    p_.ctl<ui::ItemDataCombo>("cboTransportOperator").setStyle(ui::ItemDataCombo::Editable);
    for (const DateTimePickers& pair : dateTimePickers()) {
        // Pairs with an empty hour name are skipped, so only dates that come with an hour picker
        // get a handler.
        if (!*pair.hour) continue;
        // The lambda captures its own copy of the name, because it outlives this loop.
        const std::string date = pair.date;
        connect(&p_.ctl<ui::NullableDateTimeEdit>(pair.date), &ui::NullableDateTimeEdit::changed, this, [this, date] {
            PanelDeliveryTabs c(p_);
            DatePickerChanged(c, date);
        });
    }
    // Of the two options, 1 enables the appointment pickers and 0 disables them.
    for (int i = 0; i < 2; ++i)
        connect(&p_.ctl<QAbstractButton>(optionName("optAppointment", i)), &QAbstractButton::clicked, this, [this, i] {
            PanelDeliveryTabs c(p_);
            SetAppointmentPickersEnabled(c, i == 1);
        });
    // A failing load or save of the addresses is told; the editor keeps its previous choice.
    connect(&p_.ctl<QAbstractButton>("cmdAddressDelivery"), &QAbstractButton::clicked, this, [this] {
        // An exception must not leave a slot, since Qt does not support throwing through its
        // signal delivery.
        try {
            cmdAddressDelivery_Click();
        } catch (const std::exception& e) {
            ui::tellFailure(rt::describe(e), "Dirección de Entrega");
        }
    });
}

void LogisticsTabsController::LoadTransportAndAppointmentData(engine::Recordset* record) {
    PanelDeliveryTabs c(p_);
    const bool hasRow = record && !record->eof();
    // A positive window ID is only half of the test: the document counts as stored below only if
    // the record also has a row.
    const bool stored = p_.form() && rt::CLng(engine::getValue(windowMember(p_.form(), "ID"))) > 0;
    // The namespace is spelled out because the unqualified name would find this member function
    // instead of the free one.
    editor::LoadTransportAndAppointmentData(
        c,
        [&](const char* column) {
            // A column the record lacks reads as Null, just as a missing row does, so a record
            // without some of the columns can still be loaded.
            return hasRow && record->hasField(column) ? record->value(column) : rt::Variant::null();
        },
        stored && hasRow, rt::Today(), loaded_);
}

void LogisticsTabsController::SaveTransportData(engine::Recordset& record) {
    // The form is tested first because the parameter lookup takes it as an argument. Returning
    // here leaves the record untouched.
    if (!p_.form() || document::GetNumericModuleParameter("ShowTransportTab", rt::Variant(p_.form())) != 1) return;
    PanelDeliveryTabs c(p_);
    editor::SaveTransportData(c, record);
}

void LogisticsTabsController::SaveAppointmentData(engine::Recordset& record) {
    // This gate has its own parameter, so a module can store transport data without appointment
    // data, or the reverse.
    if (!p_.form() || document::GetNumericModuleParameter("ShowApointmentTab", rt::Variant(p_.form())) != 1) return;
    PanelDeliveryTabs c(p_);
    editor::SaveAppointmentData(c, record);
}

void LogisticsTabsController::SaveDeliveryHistory() {
    if (!p_.form() || document::GetNumericModuleParameter("ShowDeliveryTab", rt::Variant(p_.form())) != 1) return;
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) return;
    PanelDeliveryTabs c(p_);
    DeliveryHistoryFacts f;
    // Read from the window when this step runs, so a new document's ID has to be in the window by
    // then.
    f.DocumentID = rt::CLng(engine::getValue(windowMember(p_.form(), "ID")));
    const int option = c.selectedOption("optStatusDelivery");
    // Options count from 0 but stored statuses from 1: option 0 is saved as 1, option 2 as 3, and
    // no selection as 0.
    f.StatusDeliveryID = static_cast<std::int16_t>(option < 0 ? 0 : option + 1);
    f.AppointmentDate = c.picker("dtpAppointmentDate");
    f.Comments = p_.ctl<QPlainTextEdit>("txtDeliveryComments").toPlainText().toStdString();
    f.LoadedStatusDeliveryID = loaded_.LoadedStatusDeliveryID;
    f.LoadedDeliveryDateTime = loaded_.LoadedDeliveryDateTime;
    f.UserID = eng->UserID();
    f.Now = rt::Now();
    editor::SaveDeliveryHistory(eng->db(), f);
}

// Copies the current choice into a local state, lets the free function change that copy, and
// writes it back only at the end.
void LogisticsTabsController::cmdAddressDelivery_Click() {
    DeliveryAddressState s;
    s.BusinessEntityID = p_.form() ? rt::CLng(engine::getValue(windowMember(p_.form(), "BusinessEntityID"))) : 0;
    // Without a form editing is allowed, while the party ID above falls back to 0.
    s.AllowEdit = !p_.form() || rt::CBool(windowMember(p_.form(), "AllowEdit"));
    s.DeliverToAddressID = s_.DeliverToAddressID;
    s.KeptDeliveredBy = s_.DeliveredBy;
    s.KeptDeliveredFrom = s_.DeliveredFrom;
    s.KeptDeliveredTo = s_.DeliveredTo;
    const AddressButtonResult result =
        editor::cmdAddressDelivery_Click(s, document::services().get<DeliveryAddressTools>(),
                                         [](const std::string& text) { ui::showInfo(text, "Documento"); });
    // With no party nothing is copied back; the focus moves to the party combo, if it is visible,
    // so that one can be picked.
    if (result == AddressButtonResult::NoParty) {
        if (QWidget* party = p_.control(QStringLiteral("cboBusinessEntity")); party->isVisible()) party->setFocus();
        return;
    }
    // Holding the list here is what makes hasDeliveryAddresses true and lets SaveDeliveryAddresses
    // reach it later. If the call gave no list, one held earlier stays.
    if (s.addresses) p_.ownedLists().hold(EditorOwnedLists::DeliveryAddresses, s.addresses);
    // The editor's state is written only after the call has returned, so an exception above leaves
    // the earlier choice whole.
    s_.DeliverToAddressID = s.DeliverToAddressID;
    s_.DeliveredBy = s.KeptDeliveredBy;
    s_.DeliveredFrom = s.KeptDeliveredFrom;
    s_.DeliveredTo = s.KeptDeliveredTo;
}

bool LogisticsTabsController::hasDeliveryAddresses() const {
    return p_.ownedLists().holds(EditorOwnedLists::DeliveryAddresses);
}

void LogisticsTabsController::SaveDeliveryAddresses() {
    if (hasDeliveryAddresses()) p_.ownedLists().get<DeliveryAddressList>(EditorOwnedLists::DeliveryAddresses)->Save();
}

std::int32_t LogisticsTabsController::GetDeliveryAddressID() const {
    // Without a held list a null pointer is passed on, and the ID in the editor's state is then
    // all there is to decide from.
    const auto list = hasDeliveryAddresses()
                          ? p_.ownedLists().get<DeliveryAddressList>(EditorOwnedLists::DeliveryAddresses)
                          : nullptr;
    return editor::GetDeliveryAddressID(s_.DeliverToAddressID, list.get());
}

void LogisticsTabsController::connectDateControls() {
    auto* express = &p_.ctl<QAbstractButton>("chkExpressDelivery");
    connect(express, &QAbstractButton::clicked, this,
            [this] { guardedDelivery([this] { chkExpressDelivery_Click(); }); });
    ui::NullableDateTimeEdit* delivery = picker(p_, "dtpDateDelivery");
    connect(delivery, &ui::NullableDateTimeEdit::changed, this, [this] { dtpDateDelivery_Click(); });
    // editingFinished comes on Enter or loss of focus, so the past-date check waits until typing
    // is over instead of running on each change.
    connect(delivery->editor(), &QDateTimeEdit::editingFinished, this, [this] { dtpDateDelivery_Validate(); });
    connect(picker(p_, "dtpDateDocument"), &ui::NullableDateTimeEdit::changed, this,
            [this] { guardedDelivery([this] { dtpDateDocument_Change(); }); });
}

void LogisticsTabsController::guardedDelivery(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "Entrega");
    }
}

bool LogisticsTabsController::expressDelivery() const {
    const auto* box = &p_.ctl<QAbstractButton>(QStringLiteral("chkExpressDelivery"));
    return box->isChecked();
}

// Reads the express box at the moment of the call. Without an engine the text is empty, which
// setDeliveryDateText turns into an empty picker.
std::string LogisticsTabsController::CalculateDeliveryDate(double orderTime) const {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) return {};
    return editor::CalculateDeliveryDate(*eng, orderTime, expressDelivery());
}

rt::Variant LogisticsTabsController::DateDelivery() const { return picker(p_, "dtpDateDelivery")->Value(); }

void LogisticsTabsController::setDeliveryDateText(const std::string& text) {
    picker(p_, "dtpDateDelivery")->setVariantValue(text.empty() ? rt::Variant::null() : rt::Variant(text));
}

// Starts from documentDateTime_, which setDocumentDateTime supplies, whereas proposeDeliveryDate
// starts from the document date picker.
void LogisticsTabsController::chkExpressDelivery_Click() {
    setDeliveryDateText(CalculateDeliveryDate(serialOf(documentDateTime_)));
    // Must follow the date change because it reads the picker: if the calculation gave no text,
    // the picker is now Null and the express box becomes disabled.
    dtpDateDelivery_Click();
}

void LogisticsTabsController::dtpDateDelivery_Click() {
    auto* express = &p_.ctl<QWidget>("chkExpressDelivery");
    const bool shows = !DateDelivery().isNull();
    p_.controls().at("chkExpressDelivery").Enabled = shows;
    express->setEnabled(shows);
}

void LogisticsTabsController::dtpDateDelivery_Validate() {
    // A nonzero ID means the document already exists, and its delivery date is not checked.
    if (!p_.form() || rt::CLng(engine::getValue(windowMember(p_.form(), "ID"))) != 0) return;
    if (!p_.control(QStringLiteral("chkExpressDelivery"))->isEnabled()) return;
    const rt::Variant value = DateDelivery();
    if (value.isNull()) return;
    if (deliveryDateInThePast(serialOf(value), rt::Today()))
        ui::showInfo("La fecha de entrega no puede ser inferior al día de hoy", "Validación");
}

void LogisticsTabsController::dtpDateDocument_Change() {
    ui::NullableDateTimeEdit* date = picker(p_, "dtpDateDocument");
    const rt::Variant value = date->Value();
    // The casts drop the time of day, so 45000.75 and 45000 count as the same day. Null is ruled
    // out first because serialOf would make it 0.
    if (!value.isNull() && static_cast<std::int64_t>(serialOf(value)) == static_cast<std::int64_t>(rt::Today()))
        date->setVariantValue(rt::Variant::date(rt::Now()));
    // The picker is read again, not taken from value, so that the window also gets the time just
    // set.
    if (p_.form()) setWindowMember(p_.form(), "DateDocument", date->Value());
}

void LogisticsTabsController::proposeDeliveryDate() {
    const rt::Variant date = picker(p_, "dtpDateDocument")->Value();
    // Null is tested before the conversion, since serialOf would otherwise start the calculation
    // from serial 0.
    setDeliveryDateText(CalculateDeliveryDate(date.isNull() ? rt::Now() : serialOf(date)));
    dtpDateDelivery_Click();
}

}  // namespace editor
