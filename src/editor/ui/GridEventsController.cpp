/*
 * Connects the item grid's signals to handlers that look up the cell or row concerned in the grid
 * and pass the work to plain functions or to EditorCalls. Percentages pass through two of them:
 * jgdItems_BeforeColEdit changes the edit text alone, and jgdItems_BeforeColUpdate writes the
 * fraction back when the edit is committed. Changes that affect amounts end in UpdateTotal, after
 * the row has its new value. connectGridEvents needs the panel's grid and tab strip to exist
 * already.
 */
#include "editor/ui/GridEventsController.h"

#include <QLineEdit>
#include <QMetaObject>

#include "editor/EditorServices.h"
#include "editor/ItemDoubleClick.h"
#include "editor/ItemGridEvents.h"
#include "editor/PassOver.h"
#include "editor/ui/CurrentGridRow.h"
#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/WindowMembers.h"
#include "editor/ui/frmDocumentItem.h"
#include "host/ModuleParameterAccess.h"
#include "host/ModuleState.h"
#include "model/Services.h"
#include "model/clsAddendaValores.h"
#include "model/clsDocumentItem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/SmallControls.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace editor {

GridEventsController::GridEventsController(EditorPanel& panel, EditorState& state, EditorCalls& calls)
    : p_(panel), s_(state), c_(calls) {}

namespace {

// Columns count from 1. An index of 0 or beyond the last column gives an empty key, which matches
// none of the names compared below, so callers need no range check of their own.
std::string keyOf(ui::UnboundGrid& g, int colIndex) {
    return colIndex > 0 && colIndex <= g.columnCount() ? g.column(colIndex).Key().toStdString() : std::string();
}

}  // namespace

void GridEventsController::connectGridEvents() {
    ui::UnboundGrid& g = p_.grid();
    // To be run once: a second call would connect the signals again and each handler would run
    // twice per event. The controller is the receiver in these connections, so Qt cuts them when
    // it is destroyed.
    connect(&g, &ui::UnboundGrid::BeforeColEdit, this, &GridEventsController::jgdItems_BeforeColEdit);
    connect(&g, &ui::UnboundGrid::BeforeColUpdate, this, &GridEventsController::jgdItems_BeforeColUpdate);
    connect(&g, &ui::UnboundGrid::Change, this, &GridEventsController::jgdItems_Change);
    connect(&g, &ui::UnboundGrid::Click, this, &GridEventsController::jgdItems_Click);
    connect(&g, &ui::UnboundGrid::ButtonClick, this, &GridEventsController::jgdItems_ButtonClick);
    connect(&g, &ui::UnboundGrid::DblClick, this, &GridEventsController::jgdItems_DblClick);
    connect(&g, &ui::UnboundGrid::Error, this, &GridEventsController::jgdItems_Error);
    connect(&g, &ui::UnboundGrid::GotFocus, this, &GridEventsController::jgdItems_GotFocus);
    connect(&p_.ctl<ui::TabControl>(QStringLiteral("SSTab1")), &ui::TabControl::Click, this,
            [this](int previousTab) { c_.SSTab1_Click(previousTab); });
    useDocumentItemWindow();
    if (ui::GridColumn* addenda = g.columnByKey(QStringLiteral("Addenda"))) addenda->ButtonText = QStringLiteral("...");
}

// The editor shows a percentage times 100 while it is edited; the stored fraction stays in the
// cell until the edit is committed, so that leaving the edit leaves the value as it was.
void GridEventsController::jgdItems_BeforeColEdit(int colIndex, bool&) {
    ui::UnboundGrid& g = p_.grid();
    const ui::GridColumn& column = g.column(colIndex);
    const auto shown = percentShownOnEdit(column.Key().toStdString(), g.Value(colIndex), column.DefaultValue);
    // Rounding to 10 places hides the noise of binary fractions: a stored 0.07 times 100 gives
    // 7.000000000000001, and the user sees 7. Just the edit text is set, not the cell.
    if (shown) g.setEditText(QString::fromStdString(rt::CStr(rt::Variant(engine::roundValue(*shown, 10)))));
}

void GridEventsController::jgdItems_BeforeColUpdate(int, int colIndex, const rt::Variant&, bool&) {
    passOver([&] {
        ui::UnboundGrid& g = p_.grid();
        const auto commit = percentOnCommit(keyOf(g, colIndex), g.Value(colIndex));
        // No result means the column takes no conversion, and the value goes on as typed. For a
        // percentage typed as 16, the cell gets 0.16.
        if (!commit) return;
        // The fraction reaches the line with the edit, as the grid stores it.
        g.setValue(colIndex, rt::Variant(commit->value));
    });
}

// A check box's new value reaches the row right after this event: the totals follow then. The
// hand-over of typing in a search column is the in-grid search's (jgdItems_SearchChange).
void GridEventsController::jgdItems_Change() {
    ui::UnboundGrid& g = p_.grid();
    // The queued call runs from the event loop after the grid has finished with this signal; a
    // direct call would add up the old tick. Because the controller is the context object, Qt
    // drops the call if the controller is gone by then.
    if (keyOf(g, g.currentColumnIndex()) == "MustBeDelivered")
        QMetaObject::invokeMethod(
            this, [this] { c_.UpdateTotal(true); }, Qt::QueuedConnection);
}

// Second half of a deletion: jgdItems_BeforeDelete in ItemsGridController switched redraw off, and
// it comes back on here after the totals, so that the grid is not drawn with the old ones.
void GridEventsController::jgdItems_AfterDelete() {
    c_.UpdateTotal(true);
    p_.grid().setRedraw(true);
}

void GridEventsController::jgdItems_Click() {
    ui::UnboundGrid& g = p_.grid();
    // Col() is a display position, not a column index (jgdItems_DblClick translates it), so this
    // acts on whichever column stands at position 5. During an edit the click is left alone, so
    // that it can place the cursor instead of selecting the whole text again.
    if (g.Col() != 5 || g.EditMode()) return;
    g.edit(g.currentIndex());
    // The pointer is null when no cell editor was opened, and then there is no text to select.
    if (QLineEdit* editor = g.cellEditor()) editor->setSelection(0, static_cast<int>(editor->text().size()));
}

void GridEventsController::jgdItems_ButtonClick(int) {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.form()) return;
    ui::UnboundGrid& g = p_.grid();
    const std::int32_t lineID = rt::CLng(engine::getValue(g.Value(g.columnIndex(QStringLiteral("DocumentItemID")))));
    if (!s_.AddendaValores) {
        s_.AddendaValores = std::make_shared<model::clsAddendaValores>();
        s_.AddendaValores->Baltrum = document::engineObject();
        s_.AddendaValores->Load(4, lineID);
    }
    rt::Args args{windowMember(p_.form(), "BusinessEntityID"),
                  rt::Variant(std::int16_t{4}),
                  rt::Variant(lineID),
                  rt::Variant(rt::ObjectRef(s_.AddendaValores)),
                  windowMember(p_.form(), "DocumentTypeID"),
                  windowMember(p_.form(), "DocRecipient")};
    rt::callMethod(document::engineObject(), "ShowAddendaForm", args);
    // The call may put another object into the fourth argument. It replaces the held values if it
    // is a clsAddendaValores; nothing, or an object of another type, leaves them as they are.
    if (args[3].isObject() && !args[3].isNothing())
        if (auto values = std::dynamic_pointer_cast<model::clsAddendaValores>(args[3].obj()))
            s_.AddendaValores = values;
}

void GridEventsController::jgdItems_DblClick() {
    ui::UnboundGrid& g = p_.grid();
    CurrentGridRow row(g);
    ItemDoubleClickContext ctx;
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    ctx.eng = eng.get();
    try {
        ctx.engineObject = document::engineObject();
        // Without an installed comments dialog the callback stays unset. The service is looked up
        // again when the callback runs, so one that has gone in the meantime answers false instead
        // of being called through a null pointer.
        if (document::services().get<CommentsDialogService>())
            ctx.editComments = [](std::string& comments) {
                CommentsDialogService* dialog = document::services().get<CommentsDialogService>();
                return dialog && dialog->EditComments(comments);
            };
        ctx.refreshGrid = [&g] {
            // The column position is read before the refresh and set again after it, so the user
            // stays in the cell that was double-clicked.
            const int column = g.Col();
            ui::RefreshGrid(&g);
            g.setCol(column);
        };
        // Both actions come before the document-item module is called. If either fails, the user
        // is told and the method returns, so the module is not started on a row that is half
        // handled.
        openSourceDocument(row, ctx);
        editLineComments(row, keyOf(g, g.columnIndexByPosition(g.Col())), ctx);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "jgdItems_DblClick");
        return;
    }
    passOver([&] {
        ctx.ModuleID = rt::CLng(windowMember(p_.form(), "ModuleID"));
        ctx.CallDocumentItemOnDblClick =
            document::GetNumericModuleParameter("CallDocumentItemOnDblClick", rt::Variant(p_.form()));
    });
    std::vector<std::string> keys;
    // The list counts from 0 and the grid from 1, so keys[0] belongs to column 1.
    for (int i = 1; i <= g.columnCount(); ++i) keys.push_back(keyOf(g, i));
    exchangeWithDocumentItemModule(row, keys, ctx);
}

// The grid's own message is replaced by the editor's, which names the column and the error, so
// that a value the grid could not take is never dropped without notice.
void GridEventsController::jgdItems_Error(int errNo, bool& showMessage) {
    showMessage = false;
    ui::UnboundGrid& g = p_.grid();
    const int column = g.currentColumnIndex();
    // When no column is current, the index is not above 0 and the message shows an empty caption.
    const QString caption = column > 0 ? g.column(column).Caption() : QString();
    ui::showInfo("El valor capturado no es válido para la columna \"" + caption.toStdString() + "\" (error " +
                     std::to_string(errNo) + ": " + rt::standardDescription(errNo) + ").",
                 "Validación");
}

void GridEventsController::jgdItems_GotFocus() {
    // The party is validated before the search is armed, so a change this makes to the party is in
    // place when the user starts typing.
    c_.ValidateCboBusinessEntity();
    c_.armSearch();
}

}  // namespace editor
