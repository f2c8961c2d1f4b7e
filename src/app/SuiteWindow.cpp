/*
 * Shows one module's rows in a grid and hands what the user does with them to the document
 * library. Picking a module in SuiteWindow leads to setModule, which reads the table and key
 * names, captions the command menu and fills the grid from the query moduleListQuery gives for
 * that table. Opening, creating and commands go through documentMain, which prepares a library
 * object with the selection, and end in afterModuleCall, which decides whether the grid is read
 * again. Deleting writes the table from here, inside a transaction. All of these rest on the
 * module number and names setModule stored, so it has to run first.
 */
#include "app/SuiteWindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBrush>
#include <QDate>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QResizeEvent>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "app/ModuleHost.h"
#include "app/ModuleListQuery.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FormServices.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtConvert.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace suite {

namespace {

constexpr const char* kTitle = "Documentos";

// Table and key names are joined into the text of deleteSelected's UPDATE, because a placeholder
// cannot stand for an identifier. Only 1 to 64 letters, digits or underscores pass: "my_table1"
// does, "a b" and "a;b" do not.
bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    // The cast matters: isalnum is undefined for negative values other than EOF, which a non-ASCII
    // byte would be where char is signed.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// Null and empty give a blank cell; a value that cannot be read as a date keeps its own text, so
// it stays visible in the list.
QString dateText(const rt::Variant& v) {
    if (v.isNull() || v.isEmpty()) return {};
    auto dt = ui::dateTimeFromVariant(v);
    return dt ? dt->date().toString("dd/MM/yyyy") : ui::qs(v.toString());
}

QString amountText(const rt::Variant& v) {
    if (v.isNull() || v.isEmpty()) return {};
    return QLocale(QLocale::English).toString(engine::getValue(v, 2), 'f', 2);
}

std::string moduleName(engine::Engine& e, std::int32_t moduleID) {
    return e.DLookup("ModuleName", "engModule", "ModuleID=?", {rt::Variant(moduleID)}).toString();
}

}  // namespace

// ---- Host main form ------------------------------------------------------------------------------

void HostMainForm::RefreshGrid(std::int32_t, const std::string&) {
    // The count goes up even when no window is left. The library may hold this form longer than
    // the window lives, and the QPointer turns null once the window is destroyed, which the test
    // below relies on.
    ++refreshes_;
    if (list_) list_->reload();
}

// The table through which the library calls RefreshGrid by name. It is built on the first call and
// shared by all host forms, so the handler takes its object from the argument and captures
// nothing.
const rt::MemberTable& HostMainForm::memberTable() const {
    static const rt::MemberTable table{
        rt::Member{"RefreshGrid", rt::CallKind::Method,
                   [](rt::Object& o, rt::Args& a) {
                       // Both arguments are optional: a missing grid counts as 0 and a missing
                       // text as "", while a third argument raises an error.
                       if (a.size() > 2) rt::raise(rt::err::WrongArguments);
                       const std::int32_t grid = a.empty() ? 0 : static_cast<std::int32_t>(engine::toNumber(a[0]));
                       const std::string text = a.size() > 1 ? a[1].toString() : std::string();
                       static_cast<HostMainForm&>(o).RefreshGrid(grid, text);
                       return rt::Variant();
                   }},
    };
    return table;
}

// ---- List window ---------------------------------------------------------------------------------

const std::vector<std::string>& listCommands() {
    // These exact spellings are the key everywhere: they are matched with ControlExecute for the
    // caption, asked of CommandAvailable and passed to ExecuteFunction. The order here is the
    // order of the menu.
    static const std::vector<std::string> names{
        "ChangeDocumentStatus",
        "EditAuthorized1",
        "EditAuthorized2",
        "CancelMultipleDocument",
        "CancelMultipleDocumentyTimbrar",
        "ActivateMultipleDocument",
        "GlobalizedInvoice",
        "GlobalizedBuysToInvoice",
        "CopySalesToInvoices",
        "CopySalesToInvoicesBasedOnAgenda",
        "GenerateCFD",
        "AssignCustomer",
        "ChangeDeliveryDate",
        "MassiveDelivery",
        "DeliveryStatus",
        "DeliveryMassive",
        "RackIN",
        "RackOUT",
        "CleanPartialOrders",
        "InvoicePaymentCalendar",
        "GeneratePeriodicalDocument",
        "AutoGeneratePeriodicalDocument",
        "StartProduction",
        "EndProduction",
        "GenerateProductRequest",
        "GenerateOCyOP",
        "MassivePayment",
        "NotIdentifiedPayment",
        "GenerateAccountReceivable",
        "GenerateAccountPayable",
        "GenerateCxCyCxP",
        "GenerateCashFlow",
        "UpdateCashFlow",
        "AlertsForPaymentReceivable",
        "PayEmployeeCommission",
        "ImportXML",
        "ImportXMLEmitidos",
        "AnadirADocumentPorComprobar",
        "AbrirGastosPorResponsable",
        "AssociateAndVerifyXML",
        "AssociateToNonCFDIReceipt",
        "AttachPrintedDocument",
        "ValidateXML",
        "RepresentacionGraficaDocumento",
        "MostrarPoliza",
        "SincronizarPoliza",
        "RefreshAllPolizasPorDocumentID",
        "DispersarNomina",
        "CapturaRapida",
        "NuevoSusceptible",
        "QuickOpportunity",
        "SaldosIniciales",
        "ExportEstadoDeCuentaCliente",
        "ExportEstadoDeCuentaProveedor",
        "UpdateAllDocumentsPaidInfo",
        "ShowCFDErrors",
        "ConciliateSATXML",
        "ConciliateSATXMLEmitidos",
        "OpenXML",
        "ImportPDFSAT",
        "ImportPDFSATEmitidos",
        "ImportarXMLPago",
        "TimbrarCFDI",
        "RepresentacionGraficaXML",
        "RepresentacionGraficaXMLSoloNorelacionado",
    };
    return names;
}

ModuleListWindow::ModuleListWindow(std::shared_ptr<engine::Engine> engine, QWidget* parent)
    : QWidget(parent), engine_(std::move(engine)) {
    setObjectName("frmMainBT");
    // Held by shared pointer because documentMain gives it to the library object and to the
    // engine's form services as well as keeping it here.
    hostForm_ = std::make_shared<HostMainForm>(this);
    tools_ = new QToolBar(this);
    tools_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools_->addAction(QStringLiteral("Nuevo"), this, [this] { newRecord(); });
    tools_->addAction(QStringLiteral("Abrir"), this, [this] { openSelected(); });
    tools_->addAction(QStringLiteral("Suprimir"), this, [this] { deleteSelected(); });
    commands_ = new QMenu(this);
    // The name is kept as the action's data because nameCommands replaces the visible text with a
    // caption and still has to find the command. The lambda copies the name for the same reason:
    // it runs the command, not its caption.
    for (const std::string& name : listCommands())
        commands_->addAction(ui::qs(name), this, [this, name] { runListCommand(name); })->setData(ui::qs(name));
    auto* commandButton = new QToolButton(tools_);
    commandButton->setText(QStringLiteral("Comandos"));
    commandButton->setMenu(commands_);
    // A click on the button opens the menu at once; the button has no action of its own.
    commandButton->setPopupMode(QToolButton::InstantPopup);
    tools_->addWidget(commandButton);
    tools_->addSeparator();
    tools_->addAction(QStringLiteral("Actualizar"), this, [this] { reload(); });

    model_ = new QStandardItemModel(this);
    table_ = new QTableView(this);
    table_->setModel(model_);
    // Whole rows must be selected, since selectedIDList asks for selectedRows, which gives only
    // rows selected across all their columns.
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setAlternatingRowColors(true);
    table_->verticalHeader()->hide();
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    // The double click acts on the selection and not on the clicked cell, so it follows the same
    // path and checks as "Abrir".
    connect(table_, &QTableView::doubleClicked, this, [this] { openSelected(); });
    status_ = new QLabel(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools_);
    layout->addWidget(table_);
    layout->addWidget(status_);
}

// The names are stored before the two calls at the end, because both look up the list's query by
// table_name_. A module of 0 or less empties the names, and reload then leaves a blank grid.
void ModuleListWindow::setModule(std::int32_t moduleID) {
    moduleID_ = moduleID;
    table_name_ = moduleID > 0 ? engine_->GetModuleParameter(moduleID, "TableName") : std::string();
    key_ = moduleID > 0 ? engine_->GetModuleParameter(moduleID, "PrimaryKey") : std::string();
    nameCommands();
    reload();
}

// Each command shows the caption its ribbon control has in the module, when it has one, and is
// greyed out while the library cannot run it yet (its subsystem is not there). Without the
// library every command stays enabled, so that running one says why nothing happens.
void ModuleListWindow::nameCommands() {
    rt::Variant main;
    // A failed creation passes silently here, as this runs at each change of module; documentMain
    // tells the user when an action needs the library.
    try {
        main = rt::Variant(rt::CreateObject("Document.clsMain"));
    } catch (const rt::Error&) {
    }
    for (QAction* action : commands_->actions()) {
        const std::string name = action->data().toString().toStdString();
        rt::Variant caption;
        // When several controls run the same command, the one with the lowest ControlID gives the
        // caption. With no module, no row or an empty caption, the command's own name is shown.
        if (moduleID_ > 0)
            caption = engine_->db().ExecuteScalar(
                "SELECT ControlCaption FROM engRibbonControl WHERE ProductID=? AND ModuleID=? AND ControlExecute=? "
                "AND ControlCaption Is Not Null ORDER BY ControlID",
                {rt::Variant(engine_->ProductID()), rt::Variant(moduleID_), rt::Variant(name)});
        const std::string text = caption.isNull() || caption.isEmpty() ? std::string() : caption.toString();
        action->setText(text.empty() ? ui::qs(name) : ui::qs(text));
        bool enabled = true;
        if (main.isObject()) {
            rt::Args args{rt::Variant(name)};
            const rt::CallResult available = rt::tryInvoke(main, "CommandAvailable", rt::CallKind::Method, args);
            // A library that cannot answer the question leaves the command enabled; only a clear
            // answer of false greys it.
            if (available.ok) enabled = available.value.toBool();
        }
        // A list whose rows are not documents takes only its own commands.
        action->setEnabled(enabled && listTakesCommand(moduleListQuery(table_name_), name));
    }
}

// A query that names commands of its own marks a list whose rows are not documents; an empty set
// means the rows can be opened.
bool ModuleListWindow::opensRecords() const { return moduleListQuery(table_name_).onlyCommands.empty(); }

bool ModuleListWindow::refusedHere() const {
    if (opensRecords()) return false;
    ui::showInfo("Los registros de este módulo no se abren, agregan ni suprimen desde la lista: use sus comandos.",
                 kTitle);
    return true;
}

// A missing module, id, table or key gives false without a query. The two counts differ on deleted
// rows: a company list counts live ones only, a module's list counts deleted ones too.
bool ModuleListWindow::hasRecord(std::int32_t id) const {
    if (moduleID_ <= 0 || id <= 0 || table_name_.empty() || key_.empty() || !opensRecords()) return false;
    // The register's rows are the company's live ones, as its list shows them, not a module's.
    const rt::Variant found =
        listsTheCompanyRows(table_name_)
            ? engine_->db().ExecuteScalar("SELECT Count(*) FROM " + table_name_ + " WHERE " + key_ +
                                              "=? AND OwnedBusinessEntityID=? AND DeletedOn Is Null",
                                          {rt::Variant(id), rt::Variant(engine_->OwnedBusinessEntityID())})
            : engine_->db().ExecuteScalar(
                  "SELECT Count(*) FROM " + table_name_ + " WHERE " + key_ + "=? AND ModuleID=?",
                  {rt::Variant(id), rt::Variant(moduleID_)});
    return engine::toNumber(found) > 0;
}

// The grid is cleared before anything is read, so the selection is lost and a failed query leaves
// an empty grid with its message in the status line, not the rows of the previous module.
void ModuleListWindow::reload() {
    model_->clear();
    if (moduleID_ <= 0) {
        status_->clear();
        return;
    }
    try {
        const ModuleListQuery query = moduleListQuery(table_name_);
        QStringList headers;
        for (const ListColumn& c : query.columns) headers << QString::fromUtf8(c.caption);
        // The query takes a single parameter, and which id it expects depends on the table: the
        // company's for a company list, the module's otherwise. Both choices must be made from the
        // same table_name_.
        const rt::Variant filter =
            listsTheCompanyRows(table_name_) ? rt::Variant(engine_->OwnedBusinessEntityID()) : rt::Variant(moduleID_);
        engine::DataLayer& db = engine_->db();
        engine::RecordsetRef rs = db.GetRecordset(query.sql, {filter});
        // GetRecordset can come back unopened with the reason inside; raising it sends that text
        // to the catch below like other errors.
        if (!rs->isOpen()) rt::raise(engine::DatabaseError, rs->failure());
        model_->setHorizontalHeaderLabels(headers);
        for (; !rs->eof(); rs->MoveNext()) {
            QList<QStandardItem*> row;
            // rfind with position 0 tests the start of the text: "Cancelado ayer" counts as
            // cancelled, "No Cancelado" does not. A statusColumn below 0 means the list has no
            // state, and no row is greyed.
            const bool cancelled =
                query.statusColumn >= 0 && rs->value(query.statusColumn).toString().rfind("Cancelado", 0) == 0;
            // The loop stops at the shorter of the fields and the described columns, so a field
            // without a description is left out and kinds are not read past their end.
            for (int c = 0; c < rs->fieldCount() && c < static_cast<int>(query.columns.size()); ++c) {
                const rt::Variant v = rs->value(c);
                const ListColumnKind kind = query.columns[static_cast<std::size_t>(c)].kind;
                QString text;
                if (kind == ListColumnKind::Date)
                    text = dateText(v);
                else if (kind == ListColumnKind::Amount)
                    text = amountText(v);
                else
                    text = ui::qs(v.toString());
                auto* item = new QStandardItem(text);
                // Text cells are elided when their column shrinks, so the tooltip carries the full
                // text.
                if (kind == ListColumnKind::Text && !text.isEmpty()) item->setToolTip(text);
                // The first column must be the record's key: its number is stored beside the text,
                // and selectedIDList reads it from there.
                if (c == 0) item->setData(static_cast<int>(engine::toNumber(v)), Qt::UserRole);
                if (kind == ListColumnKind::Amount || kind == ListColumnKind::Id)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // A cancelled document reads greyed and struck through, not only in its status.
                if (cancelled) {
                    item->setForeground(QBrush(Qt::gray));
                    QFont font = item->font();
                    font.setStrikeOut(true);
                    item->setFont(font);
                }
                row.push_back(item);
            }
            // The model takes ownership of the row's items, so they are not deleted here.
            model_->appendRow(row);
        }
        db.Dispose(rs);
        // fitColumns reads the kinds and the state column, here and at each resize, so both are
        // replaced before it is called.
        kinds_.clear();
        for (const ListColumn& c : query.columns) kinds_.push_back(c.kind);
        statusColumn_ = query.statusColumn;
        fitColumns();
        const int n = model_->rowCount();
        status_->setText(n == 1 ? QStringLiteral("1 registro") : QStringLiteral("%1 registros").arg(n));
    } catch (const rt::Error& e) {
        status_->setText(ui::qs(e.description()));
    }
}

void ModuleListWindow::fitColumns() {
    // Each fit starts from the full text widths, so columns that gave up width get it back when
    // the window grows.
    table_->resizeColumnsToContents();
    // The smaller of both counts keeps kinds_ from being indexed past its end if the model has
    // more columns than there are kinds.
    const int columns = std::min(model_->columnCount(), static_cast<int>(kinds_.size()));
    // The state is short and says what a row is: it keeps its text whole. Names and titles may
    // give up width, but never below their room (some thirty-six characters, or their own text when
    // shorter): past that the list scrolls sideways, a folio fiscal being whole at its end.
    const auto mayShrink = [this](int c) {
        return kinds_[static_cast<std::size_t>(c)] == ListColumnKind::Text && c != statusColumn_;
    };
    const int room = table_->fontMetrics().averageCharWidth() * 36;
    int total = 0;
    for (int c = 0; c < columns; ++c) total += table_->columnWidth(c);
    // Zero or less means everything fits and the loop does not run.
    int excess = total - table_->viewport()->width();
    // The widest such column gives up width first, one step at a time.
    while (excess > 0) {
        int widest = -1;
        for (int c = 0; c < columns; ++c)
            if (mayShrink(c) && table_->columnWidth(c) > room &&
                (widest < 0 || table_->columnWidth(c) > table_->columnWidth(widest)))
                widest = c;
        // No column that may shrink is wider than the room, so the remaining excess is left to the
        // horizontal scroll bar.
        if (widest < 0) break;
        // The step is bounded by the excess, by 20 pixels and by what the column has above its
        // room. With an excess of 30, a room of 252 and a column of 300, it takes 20 and then 10,
        // ending at 270. It is at least 1, as only columns above the room are picked, so the loop
        // ends.
        const int step = std::min(excess, std::min(20, table_->columnWidth(widest) - room));
        table_->setColumnWidth(widest, table_->columnWidth(widest) - step);
        excess -= step;
    }
}

// The fit depends on the viewport's width and has to be redone with it. Without a module the model
// has no columns and there is nothing to fit.
void ModuleListWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (model_->columnCount() > 0) fitColumns();
}

int ModuleListWindow::rowCount() const { return model_->rowCount(); }

std::vector<std::int32_t> ModuleListWindow::selectedIDList() const {
    std::vector<std::int32_t> ids;
    auto rows = table_->selectionModel()->selectedRows();
    // The selection model promises no order, so the rows are sorted by position: the first id is
    // then the topmost row, the one openSelected opens.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& i : rows) ids.push_back(model_->item(i.row(), 0)->data(Qt::UserRole).toInt());
    return ids;
}

// Rows with ids 12 and 7, in that order on screen, give "12,7".
std::string ModuleListWindow::selectedIDs() const {
    std::string out;
    for (std::int32_t id : selectedIDList()) out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
}

// Takes row positions, not ids. Each call adds its row to the selection, so the old one has to be
// cleared first.
void ModuleListWindow::selectRows(const std::vector<int>& rows) {
    table_->clearSelection();
    for (int r : rows)
        table_->selectionModel()->select(model_->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Nothing as a result means the user has already been told why, so callers just return without a
// message of their own.
rt::Variant ModuleListWindow::documentMain(const std::string& ids) {
    try {
        ModuleHost host(engine_, moduleID_);
        rt::Variant main = host.documentMain();
        rt::letProperty(main, "AllIDs", rt::Variant(ids));
        // The host's main form, where the library takes it; the engine hands it on as frmMainBT.
        rt::Args form{rt::Variant(hostForm_)};
        rt::tryInvoke(main, "frmCorvane", rt::CallKind::Set, form);
        engine_->formServices().frmMainBT = rt::Variant(hostForm_);
        return main;
    } catch (const rt::Error& e) {
        // A library that cannot be created gets its own message; other errors show their
        // description.
        if (e.number() == rt::err::CannotCreateObject)
            ui::showInfo("El módulo de documentos no está instalado.", kTitle);
        else
            ui::tellFailure(e.description(), kTitle);
    }
    return rt::Variant::nothing();
}

// A refresh can be asked for in two ways: by the object's MustRefreshList, where it has one, or by
// the engine's MustRefreshGrid. Any number but 0 counts as yes, so -1 and 1 both do.
void ModuleListWindow::afterModuleCall(const rt::Variant& main) {
    rt::Args none;
    rt::CallResult must = rt::tryInvoke(main, "MustRefreshList", rt::CallKind::Get, none);
    bool refresh = must.ok && engine::toNumber(must.value) != 0.0;
    if (engine_->formServices().MustRefreshGrid) {
        // The flag belongs to the engine and outlives this call; left set, it would reload the
        // list after each later action as well.
        engine_->formServices().MustRefreshGrid = false;
        refresh = true;
    }
    if (refresh) reload();
}

// Id 0 asks the library's form for a new record.
void ModuleListWindow::newRecord() { openRecord(0); }

void ModuleListWindow::openSelected() {
    // Asked before the selection is looked at, so that a list whose records do not open says so
    // instead of asking for a row.
    if (refusedHere()) return;
    auto ids = selectedIDList();
    if (ids.empty()) {
        ui::showInfo("Seleccione un registro.", kTitle);
        return;
    }
    openRecord(ids.front());
}

// The id is the record to open, while the object still receives the whole selection in AllIDs; the
// two need not agree, as with a new record.
void ModuleListWindow::openRecord(std::int32_t id) {
    if (moduleID_ <= 0 || refusedHere()) return;
    rt::Variant main = documentMain(selectedIDs());
    if (main.isNothing()) return;
    try {
        rt::callMethod(
            main, "OpenForm",
            {rt::Variant(id), rt::Variant(std::int16_t{0}), rt::Variant(false), rt::Variant(std::int32_t{0})});
    } catch (const rt::Error& e) {
        ui::tellFailure(e.description(), kTitle);
    }
    // Runs after a failure too, since the library may have asked for a refresh before the error.
    afterModuleCall(main);
}

// Rows are marked with a date and a user, not removed from the table. The user is asked first,
// then the names are checked, then the module may refuse, and only after that is anything written.
void ModuleListWindow::deleteSelected() {
    const std::vector<std::int32_t> ids = selectedIDList();
    if (ids.empty() || moduleID_ <= 0 || refusedHere()) return;
    if (!ui::askYesNo("¿Desea suprimir los registros seleccionados?", moduleName(*engine_, moduleID_))) return;
    if (!plainName(table_name_) || !plainName(key_)) {
        ui::showInfo("El módulo no tiene tabla.", kTitle);
        return;
    }
    const std::string all = selectedIDs();
    try {
        ModuleHost host(engine_, moduleID_);
        // The module decides on the whole selection at once: one refusal leaves all the rows as
        // they were.
        if (!host.allowDelete(all)) {
            ui::showInfo("Los registros seleccionados no se pueden suprimir.", kTitle);
            return;
        }
        // One placeholder for each id, with the values in the order the statement reads them:
        // date, user, ids. Ids 12 and 7 give "?,?" and four values in all.
        std::string marks;
        engine::Params values{rt::Variant(rt::isoDateTime(rt::Now())), rt::Variant(engine_->UserID())};
        for (std::int32_t id : ids) {
            marks += marks.empty() ? "?" : ",?";
            values.emplace_back(id);
        }
        engine::Transaction tx(engine_->db());
        engine_->db().ExecuteNonQuery(
            "UPDATE " + table_name_ + " SET DeletedOn=?, DeletedBy=? WHERE " + key_ + " IN (" + marks + ")", values);
        // The module finishes its part before the commit, so an error raised here skips the commit
        // and goes to the catch.
        host.finishDeletion(all);
        tx.commit();
    } catch (const rt::Error& e) {
        if (e.number() == rt::err::CannotCreateObject)
            ui::showInfo("El módulo de documentos no está instalado.", kTitle);
        else
            ui::tellFailure(e.description(), kTitle);
    }
    // Reached after a failure as well, so the list shows what the table really holds.
    reload();
}

void ModuleListWindow::runListCommand(const std::string& command) {
    if (moduleID_ <= 0) return;
    // The menu greys such commands, but this method is public and takes any name, so the check is
    // made again.
    if (!listTakesCommand(moduleListQuery(table_name_), command)) {
        ui::showInfo("El comando no se aplica a los registros de este módulo.", command);
        return;
    }
    rt::Variant main = documentMain(selectedIDs());
    if (main.isNothing()) return;
    rt::Args args{rt::Variant(command)};
    // tryInvoke hands a failure back in its result, so it is told here under the command's name
    // and the refresh check still follows.
    rt::CallResult r = rt::tryInvoke(main, "ExecuteFunction", rt::CallKind::Method, args);
    if (!r.ok) ui::showInfo(r.errorDescription, command);
    afterModuleCall(main);
}

// ---- Suite window --------------------------------------------------------------------------------

SuiteWindow::SuiteWindow(std::shared_ptr<engine::Engine> engine, QWidget* parent)
    : QMainWindow(parent), engine_(std::move(engine)) {
    setWindowTitle(QStringLiteral("Suite - Documentos"));
    auto* split = new QSplitter(this);
    modules_ = new QListWidget(split);
    list_ = new ModuleListWindow(engine_, split);
    split->addWidget(modules_);
    split->addWidget(list_);
    // Extra width goes to the record list at index 1; the module list keeps its own.
    split->setStretchFactor(1, 1);
    split->setSizes({220, 880});
    setCentralWidget(split);

    engine::DataLayer& db = engine_->db();
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT ModuleID, ModuleName FROM engModule WHERE DLL=? AND DeletedOn Is Null ORDER BY ModuleName",
        {rt::Variant("Document")});
    // A query that did not open leaves the module list empty, without an error.
    for (; rs->isOpen() && !rs->eof(); rs->MoveNext()) {
        auto* item = new QListWidgetItem(ui::qs(rs->value(1).toString()), modules_);
        item->setData(Qt::UserRole, static_cast<int>(engine::toNumber(rs->value(0))));
    }
    db.Dispose(rs);
    // Without a current item the pointer is null, and module 0 empties the record list.
    connect(modules_, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { list_->setModule(item ? item->data(Qt::UserRole).toInt() : 0); });
}

// Moving the current row fires the signal connected in the constructor, and that loads the
// records. If the module is already current there is no signal and no reload.
bool SuiteWindow::selectModule(std::int32_t moduleID) {
    for (int i = 0; i < modules_->count(); ++i) {
        if (modules_->item(i)->data(Qt::UserRole).toInt() == moduleID) {
            modules_->setCurrentRow(i);
            return true;
        }
    }
    return false;
}

}  // namespace suite
