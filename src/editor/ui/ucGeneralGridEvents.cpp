// The item grid's events besides the committed cell value and the in-grid search: percentages
// typed as whole numbers, the totals after a delivery tick, the delete question and the totals
// after, the quick quantity entry, the line addenda button, the double-click, the grid's own errors
// and the focus.
#include <QLineEdit>
#include <QMetaObject>

#include "ModuleParameterAccess.h"
#include "ModuleState.h"
#include "Services.h"
#include "editor/EditorServices.h"
#include "editor/ItemDoubleClick.h"
#include "editor/ItemGridEvents.h"
#include "frmDocumentItem.h"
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
#include "CurrentGridRow.h"
#include "editor/PassOver.h"
#include "WindowMembers.h"
#include "ucGeneral.h"
#include "SearchController.h"

namespace editor {

namespace {

std::string keyOf(ui::UnboundGrid& g, int colIndex) {
    return colIndex > 0 && colIndex <= g.columnCount() ? g.column(colIndex).Key().toStdString() : std::string();
}

}  // namespace

void ucGeneral::connectGridEvents() {
    ui::UnboundGrid& g = grid();
    connect(&g, &ui::UnboundGrid::BeforeColEdit, this, &ucGeneral::jgdItems_BeforeColEdit);
    connect(&g, &ui::UnboundGrid::BeforeColUpdate, this, &ucGeneral::jgdItems_BeforeColUpdate);
    connect(&g, &ui::UnboundGrid::Change, this, &ucGeneral::jgdItems_Change);
    connect(&g, &ui::UnboundGrid::Click, this, &ucGeneral::jgdItems_Click);
    connect(&g, &ui::UnboundGrid::ButtonClick, this, &ucGeneral::jgdItems_ButtonClick);
    connect(&g, &ui::UnboundGrid::DblClick, this, &ucGeneral::jgdItems_DblClick);
    connect(&g, &ui::UnboundGrid::Error, this, &ucGeneral::jgdItems_Error);
    connect(&g, &ui::UnboundGrid::GotFocus, this, &ucGeneral::jgdItems_GotFocus);
    if (auto* tabs = qobject_cast<ui::TabControl*>(control(QStringLiteral("SSTab1"))))
        connect(tabs, &ui::TabControl::Click, this, &ucGeneral::SSTab1_Click);
    useDocumentItemWindow();
    if (ui::GridColumn* addenda = g.columnByKey(QStringLiteral("Addenda"))) addenda->ButtonText = QStringLiteral("...");
}

// The editor shows a percentage times 100 while it is edited; the stored fraction stays in the
// cell until the edit is committed, so that leaving the edit leaves the value as it was.
void ucGeneral::jgdItems_BeforeColEdit(int colIndex, bool&) {
    ui::UnboundGrid& g = grid();
    const ui::GridColumn& column = g.column(colIndex);
    const auto shown = percentShownOnEdit(column.Key().toStdString(), g.Value(colIndex), column.DefaultValue);
    if (shown) g.setEditText(QString::fromStdString(rt::CStr(rt::Variant(engine::roundValue(*shown, 10)))));
}

void ucGeneral::jgdItems_BeforeColUpdate(int row, int colIndex, const rt::Variant&, bool&) {
    passOver([&] {
        ui::UnboundGrid& g = grid();
        const auto commit = percentOnCommit(keyOf(g, colIndex), g.Value(colIndex));
        if (!commit) return;
        if (!commit->lineField.empty())
            passOver([&] {
                if (const auto line = binding_.line(row)) {
                    if (commit->lineField == "IEPSPerc")
                        line->IEPSPerc = commit->value;
                    else
                        line->DeductiblePerc = commit->value;
                }
            });
        g.setValue(colIndex, rt::Variant(commit->value));
    });
}

// A check box's new value reaches the row right after this event: the totals follow then. The
// hand-over of typing in a search column is the in-grid search's (jgdItems_SearchChange).
void ucGeneral::jgdItems_Change() {
    ui::UnboundGrid& g = grid();
    if (keyOf(g, g.currentColumnIndex()) == "MustBeDelivered")
        QMetaObject::invokeMethod(this, [this] { UpdateTotal(); }, Qt::QueuedConnection);
}

void ucGeneral::jgdItems_AfterDelete() {
    UpdateTotal();
    grid().setRedraw(true);
}

void ucGeneral::jgdItems_Click() {
    ui::UnboundGrid& g = grid();
    if (g.Col() != 5 || g.EditMode()) return;
    g.edit(g.currentIndex());
    if (QLineEdit* editor = g.cellEditor()) editor->setSelection(0, static_cast<int>(editor->text().size()));
}

void ucGeneral::jgdItems_ButtonClick(int) {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng || !Frm) return;
    ui::UnboundGrid& g = grid();
    const std::int32_t lineID =
        rt::CLng(engine::getValue(g.Value(g.columnIndex(QStringLiteral("DocumentItemID")))));
    if (!AddendaValores) {
        AddendaValores = std::make_shared<model::clsAddendaValores>();
        AddendaValores->Baltrum = document::engineObject();
        AddendaValores->Load(4, lineID);
    }
    rt::Args args{windowMember(Frm, "BusinessEntityID"),
                  rt::Variant(std::int16_t{4}),
                  rt::Variant(lineID),
                  rt::Variant(rt::ObjectRef(AddendaValores)),
                  windowMember(Frm, "DocumentTypeID"),
                  windowMember(Frm, "DocRecipient")};
    rt::callMethod(document::engineObject(), "ShowAddendaForm", args);
    if (args[3].isObject() && !args[3].isNothing())
        if (auto values = std::dynamic_pointer_cast<model::clsAddendaValores>(args[3].obj())) AddendaValores = values;
}

void ucGeneral::jgdItems_DblClick() {
    ui::UnboundGrid& g = grid();
    CurrentGridRow row(g);
    ItemDoubleClickContext ctx;
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    ctx.eng = eng.get();
    try {
        ctx.engineObject = document::engineObject();
        if (document::services().get<CommentsDialogService>())
            ctx.editComments = [](std::string& comments) {
                CommentsDialogService* dialog = document::services().get<CommentsDialogService>();
                return dialog && dialog->EditComments(comments);
            };
        ctx.refreshGrid = [&g] {
            const int column = g.Col();
            ui::RefreshGrid(&g);
            g.setCol(column);
        };
        openSourceDocument(row, ctx);
        editLineComments(row, keyOf(g, g.columnIndexByPosition(g.Col())), ctx);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "jgdItems_DblClick");
        return;
    }
    passOver([&] {
        ctx.ModuleID = rt::CLng(windowMember(Frm, "ModuleID"));
        ctx.CallDocumentItemOnDblClick = document::GetNumericModuleParameter("CallDocumentItemOnDblClick", rt::Variant(Frm));
    });
    std::vector<std::string> keys;
    for (int i = 1; i <= g.columnCount(); ++i) keys.push_back(keyOf(g, i));
    exchangeWithDocumentItemModule(row, keys, ctx);
}

// The grid's own message is replaced by the editor's, which names the column and the error, so
// that a value the grid could not take is never dropped without notice.
void ucGeneral::jgdItems_Error(int errNo, bool& showMessage) {
    showMessage = false;
    ui::UnboundGrid& g = grid();
    const int column = g.currentColumnIndex();
    const QString caption = column > 0 ? g.column(column).Caption() : QString();
    ui::showInfo("El valor capturado no es válido para la columna \"" + caption.toStdString() + "\" (error " +
                     std::to_string(errNo) + ": " + rt::standardDescription(errNo) + ").",
                 "Validación");
}

void ucGeneral::jgdItems_GotFocus() {
    ValidateCboBusinessEntity();
    search_->SearchArmed = true;
}

}  // namespace editor
