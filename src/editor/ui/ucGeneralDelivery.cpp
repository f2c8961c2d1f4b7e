// The editor's delivery date: the proposal from the order time (CalculateDeliveryDate), the
// express box, the past-date warning of new documents and the document date's time of day.
#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QPointer>

#include "WindowMembers.h"
#include "editor/CalculateDeliveryDate.h"
#include "editor/CopyToSale.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "ucGeneral.h"

namespace editor {

namespace {

// Computes a delivery date from an order time and the express box, writes it into the delivery
// picker, and keeps the express box usable only while that picker holds a date.
// connectDeliveryControls ties the pickers and the box to their handlers. Dates travel as serial
// numbers, whole days with the time as the fraction, and an empty text stands for no date. After
// each proposal dtpDateDelivery_Click is called directly, so the box follows the new value.
ui::NullableDateTimeEdit* picker(const ucGeneral& p, const char* name) {
    return static_cast<ui::NullableDateTimeEdit*>(p.control(QString::fromUtf8(name)));
}

// Null and empty both become 0, so callers for which no date matters must test for it before
// converting.
double serialOf(const rt::Variant& v) {
    if (v.isNull() || v.isEmpty()) return 0;
    return rt::CDbl(v);
}

}  // namespace

void ucGeneral::connectDeliveryControls() {
    auto* express = static_cast<QAbstractButton*>(control(QStringLiteral("chkExpressDelivery")));
    connect(express, &QAbstractButton::clicked, this, [this] { guardedDelivery([this] { chkExpressDelivery_Click(); }); });
    ui::NullableDateTimeEdit* delivery = picker(*this, "dtpDateDelivery");
    connect(delivery, &ui::NullableDateTimeEdit::changed, this, [this] { dtpDateDelivery_Click(); });
    // editingFinished comes once the user is done with the field, so the past-date message does
    // not interrupt typing as it would on each change.
    connect(delivery->editor(), &QDateTimeEdit::editingFinished, this, [this] { dtpDateDelivery_Validate(); });
    connect(picker(*this, "dtpDateDocument"), &ui::NullableDateTimeEdit::changed, this,
            [this] { guardedDelivery([this] { dtpDateDocument_Change(); }); });
}

void ucGeneral::guardedDelivery(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "Entrega");
    }
}

// A missing box counts as not express.
bool ucGeneral::expressDelivery() const {
    const auto* box = qobject_cast<const QAbstractButton*>(control(QStringLiteral("chkExpressDelivery")));
    return box && box->isChecked();
}

// Without an engine the result is empty, which setDeliveryDateText turns into a null date.
std::string ucGeneral::CalculateDeliveryDate(double orderTime) const {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng) return {};
    return editor::CalculateDeliveryDate(*eng, orderTime, expressDelivery());
}

rt::Variant ucGeneral::DateDelivery() const { return picker(*this, "dtpDateDelivery")->Value(); }

void ucGeneral::setDeliveryDateText(const std::string& text) {
    picker(*this, "dtpDateDelivery")->setVariantValue(text.empty() ? rt::Variant::null() : rt::Variant(text));
}

void ucGeneral::chkExpressDelivery_Click() {
    setDeliveryDateText(CalculateDeliveryDate(serialOf(DocumentDateTime)));
    dtpDateDelivery_Click();
}

void ucGeneral::dtpDateDelivery_Click() {
    auto* express = static_cast<QWidget*>(control(QStringLiteral("chkExpressDelivery")));
    const bool shows = !DateDelivery().isNull();
    controls_.at("chkExpressDelivery").Enabled = shows;
    express->setEnabled(shows);
}

// Warns only for a document without an ID and while the express box is enabled. The date is not
// changed; the user only gets the message.
void ucGeneral::dtpDateDelivery_Validate() {
    if (!Frm || rt::CLng(engine::getValue(windowMember(Frm, "ID"))) != 0) return;
    if (!control(QStringLiteral("chkExpressDelivery"))->isEnabled()) return;
    const rt::Variant value = DateDelivery();
    if (value.isNull()) return;
    if (deliveryDateInThePast(serialOf(value), rt::Today()))
        ui::showInfo("La fecha de entrega no puede ser inferior al día de hoy", "Validación");
}

void ucGeneral::dtpDateDocument_Change() {
    ui::NullableDateTimeEdit* date = picker(*this, "dtpDateDocument");
    const rt::Variant value = date->Value();
    // The casts drop the time, so 45000.75 and 45000 are the same day. Picking today puts in the
    // present time; other days keep the picker's value.
    if (!value.isNull() && static_cast<std::int64_t>(serialOf(value)) == static_cast<std::int64_t>(rt::Today()))
        date->setVariantValue(rt::Variant::date(rt::Now()));
    if (Frm) setWindowMember(Frm, "DateDocument", date->Value());
}

void ucGeneral::proposeDeliveryDate() {
    // An empty document date counts as now, so a proposal can still be made.
    const rt::Variant date = picker(*this, "dtpDateDocument")->Value();
    setDeliveryDateText(CalculateDeliveryDate(date.isNull() ? rt::Now() : serialOf(date)));
    dtpDateDelivery_Click();
}

void ucGeneral::installDeliveryDateCalculator() {
    // The installed function can outlive this editor. QPointer turns null when the editor is
    // destroyed, and the calculator then returns an empty text.
    QPointer<ucGeneral> self(this);
    setDeliveryDateCalculator([self](double orderDate) { return self ? self->CalculateDeliveryDate(orderDate) : std::string(); });
}

}  // namespace editor
