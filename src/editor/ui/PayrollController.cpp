/*
 * Sets up and serves two grids, overtime and disability, that hold no data of their own: the rows
 * live in the panel's payroll object, and the grids reach them through signals. buildGrids adds
 * the columns from the two layout tables and connects reading, writing, adding and deleting to
 * that object, so it has to run before the other two methods are of use. SetPayrollControls then
 * loads a document's rows, sets the row counts and fills the drop-down lists. SavePayrollItems
 * makes the grids hand over pending edits before the records are written. Values travel by column
 * order: the keys read from a grid and the values of a row are parallel lists.
 */
#include "editor/ui/PayrollController.h"

#include <exception>

#include "editor/ui/EditorPanel.h"
#include "editor/ui/WindowMembers.h"
#include "host/ModuleParameterAccess.h"
#include "model/EngineAccess.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Error.h"

namespace editor {

namespace {

// One column of a sub-grid's layout. The key is what the payroll object receives to tell the
// values of a row apart; the caption is only what the user sees, so it can change without touching
// the data. With valueList set the cell gets a drop-down whose entries fillPayrollKinds adds
// later.
struct PayrollColumn {
    const char* key;
    const char* caption;
    bool shown;
    const char* format;
    bool valueList;
};

// The order of the entries is the order in which buildGrids adds the columns. The hidden columns
// are real columns too: their keys and values travel with the shown ones whenever a row is read or
// written.
const PayrollColumn kOvertimeColumns[] = {{"PayrollItemID", "PayrollItemID", false, "", false},
                                          {"DocumentID", "DocumentID", false, "", false},
                                          {"Dias", "Días", true, "", false},
                                          {"Horas", "Horas", true, "", false},
                                          {"TipoHoras", "Tipo Horas", true, "", true},
                                          {"MontoUnitario", "Monto Unitario", true, "Standard", false},
                                          {"Total", "Total", true, "Standard", false},
                                          {"LineNumber", "LineNumber", false, "", false},
                                          {"CreatedOn", "CreatedOn", false, "", false},
                                          {"CreatedBy", "CreatedBy", false, "", false},
                                          {"DeletedOn", "DeletedOn", false, "", false},
                                          {"DeletedBy", "DeletedBy", false, "", false}};

// TipoIncapacidad shows a text but holds the code behind it, unlike TipoHoras above, which holds
// the text itself. SetPayrollControls makes that choice when it fills the two lists.
const PayrollColumn kDisabilityColumns[] = {{"PayrollItemID", "PayrollItemID", false, "", false},
                                            {"DocumentID", "DocumentID", false, "", false},
                                            {"Dias", "Días", true, "", false},
                                            {"TipoIncapacidad", "Tipo", true, "", true},
                                            {"Descuento", "Descuento", true, "Standard", false},
                                            {"LineNumber", "LineNumber", false, "", false},
                                            {"CreatedOn", "CreatedOn", false, "", false},
                                            {"CreatedBy", "CreatedBy", false, "", false},
                                            {"DeletedOn", "DeletedOn", false, "", false},
                                            {"DeletedBy", "DeletedBy", false, "", false}};

// The keys in column order. Grid columns count from 1 and the vector from 0, so keys[0] belongs to
// column 1. The const_cast is there only to reach column() for reading; the grid is not changed.
std::vector<std::string> payrollKeys(const ui::UnboundGrid& g) {
    std::vector<std::string> keys;
    for (int i = 1; i <= g.columnCount(); ++i)
        keys.push_back(const_cast<ui::UnboundGrid&>(g).column(i).Key().toStdString());
    return keys;
}

// The values of one row in column order, shifted in the same way: with a count of 3, columns 1 to
// 3 land in out[0] to out[2]. Callers pass the number of keys as the count, which keeps keys and
// values the same length.
std::vector<rt::Variant> payrollValues(const ui::GridRowValues& values, std::size_t count) {
    std::vector<rt::Variant> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = values.value(static_cast<int>(i) + 1);
    return out;
}

// The value list of a kind column from a combo-list group: the stored value is the entry's text
// (overtime) or its code (disability); the list is emptied first, so a second load shows each
// kind once.
void fillPayrollKinds(engine::Engine& eng, ui::UnboundGrid& g, const char* column, const char* group, bool storeText) {
    ui::GridColumn* col = g.columnByKey(QString::fromUtf8(column));
    // Without the column there is nothing to fill, so the query is not run either.
    if (!col) return;
    col->clearValueList();
    engine::RecordsetRef rs = eng.db().GetRecordset(std::string("SELECT ItemData, ItemValue") + " FROM engRefCombo" +
                                                    " WHERE cboGroupName='" + group + "'" + " ORDER BY cboOrder");
    engine::requireOpen(eng.db(), rs);
    // The entries are added in the order of the query, so cboOrder decides how the drop-down
    // reads. An empty group leaves the column with an empty list.
    for (; !rs->eof(); rs->MoveNext()) {
        const QString text = QString::fromStdString(engine::textOf(rs->value("ItemValue")));
        col->addValueListItem(storeText ? rt::Variant(text.toStdString()) : rs->value("ItemData"), text);
    }
    eng.db().Dispose(rs);
}

}  // namespace

PayrollController::PayrollController(EditorPanel& panel) : p_(panel) {}

// Meant for one call per panel: a second call would add the columns again and connect each handler
// a second time, so that one new row in the grid would be added twice.
void PayrollController::buildGrids() {
    struct Grid {
        const char* name;
        PayrollSubGrids::Kind kind;
        const PayrollColumn* first;
        std::size_t count;
    };
    const Grid grids[] = {
        {"jgdItemsHorasExtra", PayrollSubGrids::Overtime, kOvertimeColumns, std::size(kOvertimeColumns)},
        {"jgdItemsIncapacidades", PayrollSubGrids::Disability, kDisabilityColumns, std::size(kDisabilityColumns)}};
    for (const Grid& layout : grids) {
        auto* g = &p_.ctl<ui::UnboundGrid>(layout.name);
        for (std::size_t i = 0; i < layout.count; ++i) {
            const PayrollColumn& c = layout.first[i];
            ui::GridColumn& col = g->addColumn(QString::fromUtf8(c.caption), QString::fromUtf8(c.key),
                                               c.valueList ? ui::GridEditType::ValueList : ui::GridEditType::Text);
            col.setVisible(c.shown);
            col.Format = c.format;
        }
        g->setAllowAddNew(true);
        g->setAllowDelete(true);
        // Copied out of the layout because the handlers outlive this function and its local table.
        // The name captured below can stay a plain pointer, as it points to a string literal.
        const PayrollSubGrids::Kind kind = layout.kind;
        // The grid asks for one row at a time. The keys are read from the grid at each request, so
        // the answer follows the columns as they are at that moment, and only as many cells are
        // set as values come back.
        connect(g, &ui::UnboundGrid::UnboundRead, this, [this, g, kind](int row, ui::GridRowValues& values) {
            const std::vector<rt::Variant> shown = p_.payroll().RowToShow(kind, payrollKeys(*g), row);
            for (std::size_t i = 0; i < shown.size(); ++i) values.setValue(static_cast<int>(i) + 1, shown[i]);
        });
        // A value the record cannot take (text in a number) is the grid's error: shown under the
        // grid's name; the row keeps what it took before it.
        const char* name = layout.name;
        connect(g, &ui::UnboundGrid::UnboundWrite, this,
                [this, g, kind, name](int row, const ui::GridRowValues& values) {
                    // Caught here because an exception must not travel out of a slot through Qt's
                    // signal delivery.
                    try {
                        const std::vector<std::string> keys = payrollKeys(*g);
                        p_.payroll().RowChanged(kind, keys, row, payrollValues(values, keys.size()));
                    } catch (const std::exception& e) {
                        ui::tellFailure(rt::describe(e), name);
                    }
                });
        // A new row goes to the payroll object with the current user's id. Whether it was taken or
        // refused, the row count is then set from the object's own count, which keeps grid rows
        // and records in step.
        connect(g, &ui::UnboundGrid::UnboundAdd, this, [this, g, kind, name](ui::GridRowValues& values) {
            try {
                const std::vector<std::string> keys = payrollKeys(*g);
                p_.payroll().RowAdded(kind, keys, payrollValues(values, keys.size()), model::engineUserID());
            } catch (const std::exception& e) {
                ui::tellFailure(rt::describe(e), name);
            }
            // The grid shows the list as it now is (a refused row is not added).
            g->setItemCount(p_.payroll().Count(kind));
        });
        connect(g, &ui::UnboundGrid::UnboundDelete, this,
                [this, kind](int row) { p_.payroll().RowDeleted(kind, row, model::engineUserID()); });
    }
}

// Fills the payroll part of the window for the document it shows. A failure at any step is told to
// the user and ends the loading there; what was set before it stays, and the caller does not see
// the exception.
void PayrollController::SetPayrollControls() {
    try {
        const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
        // Raised inside the try block, so a missing engine ends in the message below like the
        // other failures.
        if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "SetPayrollControls");
        p_.itemColumns().at("Exento").Visible = true;
        p_.itemColumns().at("Gravado").Visible = true;
        p_.itemColumns().at("PayrollType").Width = 5000;
        p_.itemColumns().at("PayrollType").Visible = true;
        // Pushed once, after all the changes to the column settings above.
        p_.pushItemColumns();
        p_.payroll().LoadPayrollTypes();
        // Both row families are loaded for this one document id.
        const std::int32_t id = engine::toId(engine::getValue(windowMember(p_.form(), "ID")));
        auto* overtime = &p_.ctl<ui::UnboundGrid>("jgdItemsHorasExtra");
        auto* disability = &p_.ctl<ui::UnboundGrid>("jgdItemsIncapacidades");
        // The order matters: the count is only right after the load, and the refresh makes the
        // grid ask for its rows again, which needs the new count.
        p_.payroll().LoadRows(PayrollSubGrids::Overtime, id);
        overtime->setItemCount(p_.payroll().Count(PayrollSubGrids::Overtime));
        ui::RefreshGrid(overtime);
        fillPayrollKinds(*eng, *overtime, "TipoHoras", "PayrollTypeExtraHours", true);
        // The same sequence for the second grid. Here the value list stores the code from ItemData
        // instead of the entry's text.
        p_.payroll().LoadRows(PayrollSubGrids::Disability, id);
        disability->setItemCount(p_.payroll().Count(PayrollSubGrids::Disability));
        ui::RefreshGrid(disability);
        fillPayrollKinds(*eng, *disability, "TipoIncapacidad", "PayrollTypeIncapacity", false);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "SetPayrollControls");
    }
}

// Nothing is caught here, so a failed save reaches the caller, unlike a failed load in
// SetPayrollControls.
void PayrollController::SavePayrollItems() {
    // The grids hand their edited rows over first.
    for (const char* name : {"jgdItemsHorasExtra", "jgdItemsIncapacidades"}) p_.ctl<ui::UnboundGrid>(name).Update();
    // The records are written, not the grids, which is why an edit still open in a cell would be
    // missed without the Update calls above. Both ids are read from the window at this moment
    // rather than kept from the load.
    p_.payroll().SavePayrollItems(
        static_cast<std::int32_t>(engine::toId(engine::getValue(windowMember(p_.form(), "DocumentTypeID")))),
        engine::toId(engine::getValue(windowMember(p_.form(), "ID"))));
}

}  // namespace editor
