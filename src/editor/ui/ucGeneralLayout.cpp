// The editor's layout to its size (once it is loaded), the tab strip's change and the record of
// the panel painted last.
#include <QListWidget>
#include <QPaintEvent>

#include "ModuleParameterAccess.h"
#include "editor/EditorResize.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/UnboundGrid.h"
#include "platform/ui/Units.h"
#include "runtime/Convert.h"
#include "editor/PassOver.h"
#include "WindowMembers.h"
#include "TextWidths.h"
#include "ucGeneral.h"

namespace editor {

// Fits the editor's controls to the panel, refreshes what depends on the selected tab, and notes
// on the window which panel painted last. A resize reads the size and two module parameters,
// measures the texts into controls_, runs the layout on controls_ and only then pushes the result
// to the widgets. Nothing happens before DataLoaded is set, which is why the load calls this
// method itself once its data is in place.
void ucGeneral::UserControl_Resize() {
    if (!DataLoaded || resizing_) return;
    // A resize that arrives while this one is still at work returns at the guard above, so the
    // layout is not entered again halfway through.
    resizing_ = true;
    EditorSize size;
    size.Width = twipsWidth();
    size.Height = twipsHeight();
    // Each parameter is read in its own passOver, so the layout call below does not depend on both
    // reads succeeding.
    passOver([&] { size.Payment = paymentParameter(); });
    passOver([&] {
        size.Totals = static_cast<std::int32_t>(
            engine::toNumber(rt::Variant(document::GetModuleParameterValue("Totals", rt::Variant(Frm)))));
    });
    size.WindowWidth = ui::pixelsToTwips(window()->width());
    size.WindowHeight = ui::pixelsToTwips(window()->height());
    for (const std::string& name : controls_.names())
        measureTextWidth(controls_.at(name), control(QString::fromStdString(name)));
    editor::UserControl_Resize(controls_, size);
    passOver([&] { push(); });
    passOver([&] {
        if (items_.visible("Description")) AutoSizeGridColumn("Description");
    });
    passOver([&] {
        grid().viewport()->update();
        update();
    });
    resizing_ = false;
}

void ucGeneral::SSTab1_Click(int) {
    placeAdditionalFields(controls_);
    // Only these six controls are pushed here, since they are the ones handled for the additional
    // fields.
    for (const char* name : {"lblCustom2", "lblCustom3", "lblCustom4", "txtCustom2", "txtCustom3", "txtCustom4"})
        pushControl(name);
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng || !Frm) return;
    const std::int32_t id = rt::CLng(engine::toNumber(engine::getValue(windowMember(Frm, "ID"))));
    const std::int32_t status = rt::CLng(engine::toNumber(
        engine::getValue(eng->Dlookupvalue("CFDStatusID", "docDocumentCFD", "DocumentID=" + std::to_string(id)))));
    // The two lists follow the status stored in the database at the moment of the click, not a
    // value kept from the load.
    const bool enabled = cfdiListsEnabled(status, id);
    for (const char* name : {"lstFormOfPayment", "lstBankAccount"})
        if (QWidget* list = control(QString::fromLatin1(name))) list->setEnabled(enabled);
}

void ucGeneral::paintEvent(QPaintEvent* event) {
    ui::PanelBase::paintEvent(event);
    passOver([&] {
        if (Frm) setWindowMember(Frm, "LastTabDisplayed", rt::Variant(objectName().toStdString()));
    });
}

}  // namespace editor
