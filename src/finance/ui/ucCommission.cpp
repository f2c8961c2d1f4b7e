/*
 * Shows a document's commissions in an unbound grid whose rows live in rows_, a CommissionRows
 * that also loads and stores them. LoadData fills the value lists, loads the rows, proposes one
 * for the sales rep if there are none, and then takes a snapshot against which later edits count
 * as changes. Saving has two steps: SaveData writes the rows, and SaveCommitted or SaveRolledBack
 * tells rows_ how the transaction ended. The grid holds a pointer to rows_, so after a change to
 * the rows made in code, showRows has to run.
 */
#include "finance/ui/ucCommission.h"

#include <QLabel>
#include <QVBoxLayout>
#include <exception>
#include <utility>
#include <vector>

#include "finance/ui/CommissionTabMembers.h"
#include "host/ui/StagedGridRows.h"
#include "host/ui/frmMainWindow.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"

namespace finance {

namespace {

constexpr const char* kCommissionPanel = "ucCommission";

// The grid's columns by Index, keyed by the commission column each shows.
enum CommissionColumn {
    // Numbering starts at 1 and follows the order of the addColumn calls in the constructor,
    // hidden columns included: ContactID is added third, so kColContact is 3. A column inserted
    // there needs its entry at the same place here.
    kCommissionColID = 1,
    kCommissionColDocument,
    kColContact,
    kColBusinessEntity,
    kColPerc,
    kColType,
    kColAmount
};

void commissionValueList(ui::GridColumn& column, engine::DataLayer& db, const std::string& sql,
                         const engine::Params& params = {}) {
    // The first field of each row is the stored value and the second the text shown for it.
    // Entries are appended, so callers clear the column's list beforehand.
    model::RecordsetGuard rows{db, db.GetRecordset(sql, params)};
    engine::requireOpen(db, rows.rs);
    for (; !rows->eof(); rows->MoveNext())
        column.addValueListItem(rows->value(0), QString::fromStdString(engine::textOf(rows->value(1))));
}

}  // namespace

// The two bases are handed over as functions that read the editor when called, so a document total
// changed after construction is used in the next calculation.
ucCommission::ucCommission(QWidget* parent)
    : ui::PanelBase(QString::fromLatin1(kCommissionPanel), QStringLiteral("3"), parent),
      rows_(CommissionBases{[this] { return commissionEditorNumber(Frm, "Total"); },
                            [this] { return commissionEditorNumber(Frm, "TotalCommission"); }}) {
    picTitle = commissionTabTitle(this);
    jgdItems = new ui::UnboundGrid(this);
    jgdItems->setObjectName(QStringLiteral("jgdItems"));
    for (const char* hidden : {"DocumentCommissionID", "DocumentID"})
        jgdItems->addColumn(QString::fromLatin1(hidden), QString::fromLatin1(hidden)).setVisible(false);
    jgdItems->addColumn(QStringLiteral("Empleado"), QStringLiteral("ContactID"), ui::GridEditType::ValueList);
    jgdItems->addColumn(QStringLiteral("Empresa"), QStringLiteral("BusinessEntityID"), ui::GridEditType::ValueList);
    ui::GridColumn& perc = jgdItems->addColumn(QStringLiteral("Porcentaje"), QStringLiteral("CommissionPerc"));
    perc.DataType = ui::GridDataType::Number;
    perc.Format = "Standard";
    perc.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    ui::GridColumn& type = jgdItems->addColumn(QString::fromUtf8("Tipo Comisión"), QStringLiteral("CommissionTypeID"),
                                               ui::GridEditType::ValueList);
    // A new line starts with type 1, the commission base; type 0 would take the document total.
    type.DefaultValue = rt::Variant(std::int32_t{1});
    ui::GridColumn& amount = jgdItems->addColumn(QStringLiteral("Importe"), QStringLiteral("Amount"));
    amount.DataType = ui::GridDataType::Number;
    amount.Format = "#,###,##0.00";
    amount.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The grid keeps this pointer for its whole life, which is why the destructor has to withdraw
    // it.
    jgdItems->setRowSource(&rows_);
    jgdItems->setAllowAddNew(true);
    jgdItems->setAllowDelete(true);
    jgdItems->setAllowEdit(true);
    jgdItems->setMultiSelect(true);
    jgdItems->setRowHeaders(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picTitle);
    layout->addWidget(jgdItems, 1);

    // Stored rows follow in the row source; the new-row line follows here, on its buffer.
    connect(jgdItems, &ui::UnboundGrid::ColumnUpdated, this, [this](int col) {
        // The new-row line is not yet part of rows_, so its percentage and amount are kept in step
        // on the grid's own buffer.
        if (!jgdItems->isNewRowCurrent()) return;
        const auto typeID = static_cast<std::int16_t>(engine::toId(engine::getValue(jgdItems->Value(kColType))));
        const double base = rows_.base(typeID);
        // A typed amount decides the percentage; a typed percentage or another type decides the
        // amount. Changing the type from 1 to 0, for example, keeps the percentage and works out
        // the amount again on the document total.
        if (col == kColAmount)
            jgdItems->setValue(kColPerc, rt::Variant(CommissionRows::percentageFrom(
                                             base, engine::toNumber(engine::getValue(jgdItems->Value(kColAmount))))));
        else if (col == kColPerc || col == kColType)
            jgdItems->setValue(kColAmount, rt::Variant(CommissionRows::amountFrom(
                                               base, engine::toNumber(engine::getValue(jgdItems->Value(kColPerc))))));
    });
    document::stageGridRowEdits(jgdItems, rows_, "Comisiones");
}

// rows_ is destroyed before the QWidget base deletes the child grid, so without this the grid
// would hold a pointer to a dead row source for a moment.
ucCommission::~ucCommission() { jgdItems->setRowSource(nullptr); }

void ucCommission::showRows() {
    // The count is set before the refetch, so the grid asks for as many rows as rows_ now holds.
    jgdItems->setItemCount(rows_.rows().Count());
    jgdItems->refetch();
}

void ucCommission::LoadValueLists() {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    ui::GridColumn& employees = jgdItems->column(kColContact);
    // Each list is cleared before filling because LoadData can run again on the same panel and
    // would otherwise double the entries.
    employees.clearValueList();
    // Offers employees of the engine's own business entity that are not marked as deleted.
    commissionValueList(employees, db,
                        "SELECT orgEmployee.ContactID, vwQTVContactList.ContactName AS Employee FROM orgEmployee INNER "
                        "JOIN vwQTVContactList ON orgEmployee.ContactID = vwQTVContactList.ContactID Where "
                        "orgEmployee.DeletedOn Is Null And orgEmployee.BusinessEntityID = ? GROUP BY "
                        "orgEmployee.ContactID, vwQTVContactList.ContactName ORDER BY vwQTVContactList.ContactName",
                        {rt::Variant(eng.OwnedBusinessEntityID())});
    ui::GridColumn& entities = jgdItems->column(kColBusinessEntity);
    entities.clearValueList();
    commissionValueList(entities, db,
                        "SELECT BusinessEntityID, OfficialName FROM [orgBusinessEntity] ORDER BY OfficialName");
    ui::GridColumn& types = jgdItems->column(kColType);
    types.clearValueList();
    commissionValueList(types, db,
                        "SELECT ItemData, ItemValue FROM [engRefCombo] WHERE cboGroupName='CommissionType' ORDER BY "
                        "cboOrder");
}

void ucCommission::LoadData() {
    ui::PanelBase::ClearData();
    lockCommissionTabWhenReadOnly(*this);
    LoadValueLists();
    // The second id names the source document of a copy, whose rows are then shown as new ones.
    rows_.load(commissionWindowNumber(Frm, "ID"), commissionWindowNumber(Frm, "CopyOfID"));
    // AssignSalesRepCommission refreshes the grid itself, so showRows is called directly just for
    // loaded rows.
    if (rows_.rows().Count() == 0)
        AssignSalesRepCommission();
    else
        showRows();
    // Set after the steps that can fail, because SaveData takes it as the sign that rows_ holds
    // this document's rows.
    DataLoaded = true;
    // Taken last, so a row proposed for the sales rep belongs to the starting state and does not
    // by itself count as a change.
    setSnapshot(cadena());
}

void ucCommission::AssignSalesRepCommission() {
    const auto businessEntity = static_cast<std::int32_t>(commissionEditorNumber(Frm, "SalesRepBusinessEntityID"));
    const auto contact = static_cast<std::int32_t>(commissionEditorNumber(Frm, "SalesRepContactID"));
    // The editor supplies the sales rep's business entity and contact, and the engine the user
    // recorded with the new row.
    rows_.assignSalesRep(businessEntity, contact, model::engineUserID());
    showRows();
}

void ucCommission::SaveData() {
    // Inside the window's save: every failure goes back to it. A tab never loaded has nothing.
    if (!DataLoaded) return;
    // Ends the edit of the current grid line first, so that its values reach rows_ before the rows
    // are stored.
    jgdItems->Update();
    rows_.save(commissionWindowNumber(Frm, "ID"));
}

void ucCommission::SaveCommitted() {
    rows_.committed();
    // The snapshot moves on after the commit and not in SaveData: after a rollback the old one
    // still stands, and the edits still count as unsaved.
    setSnapshot(cadena());
}

void ucCommission::SaveRolledBack() { rows_.rolledBack(); }

void ucCommission::ClearData() {
    ui::PanelBase::ClearData();
    rows_.clear();
    showRows();
    setSnapshot(cadena());
}

// The separator keeps the two parts apart: "ab" with "c" and "a" with "bc" would otherwise give
// the same string and hide a change.
std::string ucCommission::cadena() { return PanelBase::cadena() + "\x1f" + rows_.snapshot(); }

void ucCommission::showEvent(QShowEvent* e) {
    PanelBase::showEvent(e);
    noteCommissionTab(Frm, kCommissionPanel);
}

void registerCommissionPanel() {
    // Each call of the factory creates a new panel that belongs to the Qt parent passed in.
    document::registerWindowPanel(kCommissionPanel, [](QWidget* parent) { return new ucCommission(parent); });
}

}  // namespace finance
