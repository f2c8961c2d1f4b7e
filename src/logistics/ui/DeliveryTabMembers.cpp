/*
 * Gives the delivery tabs late-bound access to the window they sit in, with two small display
 * helpers beside it. Numbers and flags are read with rt::getProperty, reduced by engine::getValue
 * and then converted. A null window reference is answered here with 0, Nothing or no action, so a
 * tab can call these without testing its window first.
 */
#include "logistics/ui/DeliveryTabMembers.h"

#include <QFont>
#include <QLabel>
#include <QString>
#include <exception>

#include "host/frmMain.h"
#include "platform/engine/Values.h"
#include "platform/ui/PanelBase.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace logistics {

std::int32_t windowNumber(const rt::ObjectRef& frm, const char* member) {
    if (!frm) return 0;
    return rt::CLng(engine::getValue(rt::getProperty(rt::Variant(frm), member)));
}

rt::Variant windowEditor(const rt::ObjectRef& frm) {
    if (!frm) return rt::Variant(rt::ObjectRef());
    // The document window hands out its panels by name; another host, late-bound.
    if (const auto* window = dynamic_cast<const document::frmMain*>(frm.get()))
        return rt::Variant(window->panelNamed("ucGeneral"));
    return rt::getProperty(rt::Variant(frm), "ucGeneral");
}

void lockWhenReadOnly(ui::PanelBase& panel) {
    // An ID of 0 or less counts as not stored: the panel stays as it is and AllowEdit is not read.
    if (!panel.Frm || windowNumber(panel.Frm, "ID") <= 0) return;
    if (rt::CBool(engine::getValue(rt::getProperty(rt::Variant(panel.Frm), "AllowEdit")))) return;
    // The lock is a binding that may be unset; then nothing is locked.
    if (const auto& lock = ui::panelBindings().lockAll) lock(&panel);
}

void noteLastTab(const rt::ObjectRef& frm, const std::string& panel) {
    if (!frm) return;
    try {
        rt::letProperty(rt::Variant(frm), "LastTabDisplayed", rt::Variant(panel));
    } catch (const std::exception&) {
        // Showing the tab goes on whatever the window says.
    }
}

QString deliveryQuantityText(double quantity) { return QString::fromStdString(rt::CStr(rt::Variant(quantity))); }

QLabel* deliveryTabTitle(QWidget* tab, const QString& caption) {
    auto* label = new QLabel(caption, tab);
    label->setObjectName(QStringLiteral("picTitle"));
    QFont font(QStringLiteral("Segoe UI"), 12);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("background: rgb(193, 217, 241); color: rgb(15, 63, 121);"));
    return label;
}

}  // namespace logistics
