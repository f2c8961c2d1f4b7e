/*
 * Gives the commission tabs their view of the window that holds them, reading it by member name so
 * that they need not know its class. The editor's numbers go through the editor lookup, and a
 * missing window or editor reads as 0 or Nothing instead of failing.
 */
#include "finance/ui/CommissionTabMembers.h"

#include <QFont>
#include <QLabel>
#include <QString>
#include <exception>

#include "host/frmMain.h"
#include "platform/engine/Values.h"
#include "platform/ui/PanelBase.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace finance {

std::int32_t commissionWindowNumber(const rt::ObjectRef& frm, const char* member) {
    if (!frm) return 0;
    return rt::CLng(engine::getValue(rt::getProperty(rt::Variant(frm), member)));
}

rt::Variant commissionWindowEditor(const rt::ObjectRef& frm) {
    if (!frm) return rt::Variant(rt::ObjectRef());
    // The program's own main window is asked for its panel directly; a window of another class
    // must offer ucGeneral as a property.
    if (const auto* window = dynamic_cast<const document::frmMain*>(frm.get()))
        return rt::Variant(window->panelNamed("ucGeneral"));
    return rt::getProperty(rt::Variant(frm), "ucGeneral");
}

double commissionEditorNumber(const rt::ObjectRef& frm, const char* member) {
    const rt::Variant editor = commissionWindowEditor(frm);
    if (!editor.isObject() || editor.isNothing()) return 0;
    return engine::toNumber(engine::getValue(rt::getProperty(editor, member)));
}

void lockCommissionTabWhenReadOnly(ui::PanelBase& panel) {
    // A record with no ID yet stays open for entry, whatever AllowEdit says.
    if (!panel.Frm || commissionWindowNumber(panel.Frm, "ID") <= 0) return;
    if (rt::CBool(engine::getValue(rt::getProperty(rt::Variant(panel.Frm), "AllowEdit")))) return;
    // The lock is a hook that may not be set; the panel then stays as it is.
    if (const auto& lock = ui::panelBindings().lockAll) lock(&panel);
}

void noteCommissionTab(const rt::ObjectRef& frm, const std::string& panel) {
    if (!frm) return;
    try {
        rt::letProperty(rt::Variant(frm), "LastTabDisplayed", rt::Variant(panel));
    } catch (const std::exception&) {
        // Showing the tab goes on whatever the window says.
    }
}

QLabel* commissionTabTitle(QWidget* tab) {
    // The tab is the label's Qt parent and deletes it; the caller must not.
    auto* label = new QLabel(QStringLiteral("Comisiones"), tab);
    label->setObjectName(QStringLiteral("picTitle"));
    QFont font(QStringLiteral("Segoe UI"), 12);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("background: rgb(193, 217, 241); color: rgb(15, 63, 121);"));
    label->setFixedHeight(25);
    return label;
}

}  // namespace finance
