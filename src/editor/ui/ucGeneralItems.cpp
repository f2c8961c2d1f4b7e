// The items grid of the editor: binding, row events, cell notifications and the grid's styles
// and value lists prepared once per editor.
#include <QApplication>
#include <QLineEdit>

#include "ModuleParameterAccess.h"
#include "ModuleState.h"
#include "editor/DepotStock.h"
#include "editor/LineTax.h"
#include "editor/NewDocumentDefaults.h"
#include "logistics/clsDepotRacks.h"
#include "logistics/clsLot.h"
#include "logistics/clsLots.h"
#include "model/clsBusinessEntities.h"
#include "model/clsContacts.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsExpenses.h"
#include "model/clsProducts.h"
#include "model/clsUnits.h"
#include "model/clsUnit.h"
#include "model/engMatrixItem.h"
#include "model/engMatrixItems.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "WindowMembers.h"
#include "ucGeneral.h"

namespace editor {

namespace {

// A missing window reads as the flag being off.
bool frmFlag(const rt::ObjectRef& frm, const char* name) {
    return frm && rt::CBool(engine::getValue(windowMember(frm, name)));
}


std::int32_t wholeNumber(const rt::Variant& v) { return rt::CLng(engine::toNumber(engine::getValue(v))); }

// Style colours (RGB) of the cells a user cannot edit and of the Total and a locked unit price.
const QColor kNotEditable(207, 229, 181);
const QColor kColumnCells(206, 230, 255);

}  // namespace

ui::UnboundGrid& ucGeneral::grid() const {
    return ctl<ui::UnboundGrid>("jgdItems");
}

// The grid counts its columns from 1 and keys from 0, so keys[0] belongs to column 1. The keys are
// read afresh on each call and follow the grid's present columns.
ItemsBinding::Columns ucGeneral::gridColumns() const {
    ItemsBinding::Columns columns;
    ui::UnboundGrid& g = grid();
    columns.keys.reserve(static_cast<std::size_t>(g.columnCount()));
    for (int i = 1; i <= g.columnCount(); ++i) columns.keys.push_back(g.column(i).Key().toStdString());
    // A key that items_ does not know serves as its own caption. The function captures the editor,
    // so the returned Columns must not outlive it.
    columns.caption = [this](const std::string& key) {
        const ItemGridColumn* c = items_.find(key);
        return c ? c->Caption : key;
    };
    return columns;
}

// Has the same length and order as gridColumns().keys: element i of both belongs to grid column i
// + 1. writeRow and addRow receive the two side by side and depend on that match.
std::vector<rt::Variant> ucGeneral::rowValues(const ui::GridRowValues& values) const {
    std::vector<rt::Variant> out(static_cast<std::size_t>(grid().columnCount()));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = values.value(static_cast<int>(i) + 1);
    return out;
}

// Shows one message for each refused value; an empty list shows nothing.
void ucGeneral::tellRefused(const std::vector<std::string>& refused) {
    for (const std::string& text : refused) ui::showInfo(text, "Documento");
}

// The item count has to be set before the refresh, because jgdItems_ReadRow supplies nothing while
// the grid's count is 0.
void ucGeneral::BindItemsToGrid() {
    const int rows = binding_.bind();
    grid().setItemCount(rows);
    ui::RefreshGrid(&grid());
}

void ucGeneral::jgdItems_ReadRow(int row, ui::GridRowValues& values) {
    // Rows count from 1: with 3 lines bound, row 3 is read and row 4 is left blank. The grid can
    // ask for a row the binding does not hold, and such a request leaves values untouched.
    if (grid().ItemCount() <= 0 || binding_.count() < row) return;
    std::vector<rt::Variant> out;
    binding_.readRow(row, gridColumns().keys, out);
    for (std::size_t i = 0; i < out.size(); ++i) values.setValue(static_cast<int>(i) + 1, out[i]);
}

void ucGeneral::jgdItems_WriteRow(int row, const ui::GridRowValues& values) {
    if (grid().ItemCount() > 0) tellRefused(binding_.writeRow(row, gridColumns(), rowValues(values)));
    // Pending events run before this returns, among them a total queued by jgdItems_Change. Other
    // handlers of the editor can therefore run inside this call, and state read before it may have
    // changed after it.
    QApplication::processEvents();
}

void ucGeneral::jgdItems_AddRow(ui::GridRowValues& values) {
    std::vector<rt::Variant> row = rowValues(values);
    const ItemsBinding::Columns columns = gridColumns();
    // addRow works on the local copy of the row, so what it puts there reaches the grid only
    // through the loop below.
    const std::vector<std::string> refused = binding_.addRow(columns, row);
    // Of the new row only DocumentItemID goes back to the grid, which ties the grid's row to the
    // line just added.
    for (std::size_t i = 0; i < columns.keys.size(); ++i)
        if (columns.keys[i] == "DocumentItemID") values.setValue(static_cast<int>(i) + 1, row[i]);
    // Told last, so that the grid already has the row's id when the message opens.
    tellRefused(refused);
}

// Without an engine the deletion is passed user id 0. When deleteRow answers false, failure holds
// the text to show.
void ucGeneral::jgdItems_UnboundDelete(int row) {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    std::string failure;
    if (!binding_.deleteRow(row, eng ? eng->UserID() : 0, frmFlag(Frm, "UseSerialNumber"), frmFlag(Frm, "UseLot"), failure))
        ui::showInfo(failure, "UnboundDelete");
}

// Writes the rate of the tax type into the current row's TaxPerc cell. Without an engine, or in a
// grid that has no such column, the row keeps its rate.
void ucGeneral::SetRowTaxPerc(std::int32_t taxTypeID) {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    const int col = grid().columnIndex(QStringLiteral("TaxPerc"));
    if (eng && col > 0) grid().setValue(col, rt::Variant(editor::GetTaxPerc(eng->db(), taxTypeID)));
}

// Carries a value picked from a cell's list into the cells that depend on it. What follows is
// decided by the column's key, and a column not named here needs nothing more.
void ucGeneral::jgdItems_ListValueChosen(int colIndex, const rt::Variant& value) {
    ui::UnboundGrid& g = grid();
    const QString key = g.column(colIndex).Key();
    auto cell = [&](const char* k) { return g.columnIndex(QString::fromUtf8(k)); };
    if (key == QLatin1String("TaxTypeID")) {
        g.setRedraw(false);
        // The chosen type goes into the cell and its rate into TaxPerc before UpdateTotal is
        // called, so the totals are worked out on the new values and not on the previous type's.
        g.setValue(colIndex, value);
        SetRowTaxPerc(wholeNumber(value));
        UpdateTotal(true);
    } else if (key == QLatin1String("Lot")) {
        // The chosen lot's expiry, from the Lot cell's own list of available lots.
        if (binding_.AvailableLots)
            for (const auto& lot : *binding_.AvailableLots)
                if (lot->Lot == rt::CStr(value)) {
                    // The first lot with the chosen name gives the date and the search ends there.
                    // If no lot matches, the cell keeps the date it had.
                    g.setValue(cell("ExpirationDate"), lot->ExpirationDate);
                    break;
                }
    } else if (key == QLatin1String("Unit")) {
        g.setRedraw(false);
        // As with the tax type, the unit must be in the cell before the totals are updated.
        g.setValue(colIndex, value);
        UpdateTotal(true);
    } else if (key == QLatin1String("DepotID")) {
        std::int32_t depot = wholeNumber(value);
        const std::int32_t product = wholeNumber(g.Value(cell("ProductID")));
        const std::string unit = engine::textOf(g.Value(cell("Unit")));
        if (frmFlag(Frm, "ShowProductStock")) {
            // A line without a depot of its own shows the stock of the header's depot: with 0
            // chosen and 3 in cboDepot, the stock of depot 3 is read. The replaced number also
            // goes to CheckTransferStock below.
            if (depot == 0) depot = comboItemData("cboDepot");
            if (const std::shared_ptr<engine::Engine> eng = engineInUse()) {
                ui::GridColumn& stock = *g.columnByKey(QStringLiteral("ProductStock"));
                // The column is selectable just for the time of the write and is closed again
                // afterwards, so the user cannot enter the stock cell.
                stock.Selectable = true;
                g.setValue(stock.Index(), rt::Variant(eng->GetProductStock(product, depot >= 1 ? depot : 0, unit)));
                stock.Selectable = false;
            }
        }
        // Called for each depot choice; CheckTransferStock itself decides by the document type
        // whether there is anything to check.
        CheckTransferStock(product, depot);
    }
}

// Prepares the cell being entered: Unit and the two matrix keys get the values that suit the row's
// product, and Lot gets its available lots. ProductIsMatrix is then worked out again for the row,
// whatever the column.
void ucGeneral::jgdItems_CurrentCellChanged() {
    ui::UnboundGrid& g = grid();
    const int colIndex = g.currentColumnIndex();
    // With no current column the key is empty and matches no branch, so fill is not reached with
    // an invalid index.
    const QString key = colIndex > 0 ? g.column(colIndex).Key() : QString();
    const int productCol = g.columnIndex(QStringLiteral("ProductID"));
    const std::int32_t product = productCol > 0 ? wholeNumber(g.Value(productCol)) : 0;
    // The list belongs to the column, not to the row, so it is emptied first. Otherwise the values
    // for the previous row's product would still be on offer.
    auto fill = [&](const std::vector<std::string>& values) {
        ui::GridColumn& c = g.column(colIndex);
        c.clearValueList();
        for (const std::string& v : values) c.addValueListItem(rt::Variant(v), QString::fromStdString(v));
    };
    // Finds the product's matrix in orgProduct, then keeps the keys of that matrix from the list
    // SetSubGrids loaded. A product with MatrixID1 = 3 is offered the MatrixKey of the items whose
    // MatrixID is 3. Without a product, an engine or a loaded list the result is empty, and fill
    // then empties the cell's list.
    auto matrixValues = [&](const char* matrixColumn, const std::shared_ptr<model::engMatrixItems>& list) {
        std::vector<std::string> values;
        const std::shared_ptr<engine::Engine> eng = engineInUse();
        if (product <= 0 || !eng || !list) return values;
        const std::int32_t matrix =
            wholeNumber(eng->Dlookupvalue(matrixColumn, "orgProduct", "ProductID=" + std::to_string(product)));
        if (matrix > 0)
            for (const auto& item : *list)
                if (item->MatrixID == matrix) values.push_back(item->MatrixKey);
        return values;
    };
    if (key == QLatin1String("Description") || key == QLatin1String("ProductKey") ||
        key == QLatin1String("ProductSupplierKey") || key == QLatin1String("ExpenseTypeID") ||
        key == QLatin1String("SupplierBusinessEntityID")) {
        // nothing for these columns
    } else if (key == QLatin1String("Unit")) {
        // A failure is told here and does not stop the move to the cell. fill comes last, so units
        // that could not be loaded leave the column's list as it was.
        try {
            model::clsUnits units;
            units.Load(product);
            std::vector<std::string> names;
            for (const auto& u : units) names.push_back(u->UnitName);
            fill(names);
        } catch (const std::exception& e) {
            ui::tellFailure(rt::describe(e), "Documento");
        }
    } else if (key == QLatin1String("MatrixKey1")) {
        fill(matrixValues("MatrixID1", searchLists_.MatrixItems1));
    } else if (key == QLatin1String("MatrixKey2")) {
        fill(matrixValues("MatrixID2", searchLists_.MatrixItems2));
    } else if (key == QLatin1String("Lot")) {
        // The available lots go to a list of their own: the document's lot assignments, which
        // the lot save stores, never take them in.
        if (g.Row() >= 0 && binding_.line(g.Row()) &&
            document::GetNumericModuleParameter("StockAffectation", rt::Variant(Frm)) < 0) {
            // Reached for a row that has a bound line, in a module whose StockAffectation is below
            // 0: -1 loads the lots, 0 and 1 do not. jgdItems_ListValueChosen later looks up the
            // expiry date in this list.
            try {
                binding_.loadAvailableLots(product);
            } catch (const std::exception& e) {
                ui::tellFailure(rt::describe(e), "Documento");
            }
        }
    }
    // Cleared first, so that a row without a product does not keep the answer of the row before
    // it.
    ProductIsMatrix = false;
    if (product > 0)
        if (const std::shared_ptr<engine::Engine> eng = engineInUse()) {
            const std::string criteria = "ProductID=" + std::to_string(product);
            // One matrix is enough: MatrixID1 is looked up only when MatrixID2 gave nothing above
            // 0.
            ProductIsMatrix = wholeNumber(eng->Dlookupvalue("MatrixID2", "orgProduct", criteria)) > 0 ||
                              wholeNumber(eng->Dlookupvalue("MatrixID1", "orgProduct", criteria)) > 0;
        }
}

// Compares the current row's quantity with what the depot holds, for document types 17 and 18
// only. It warns and nothing more: there is no result, so the depot choice stands whatever the
// stock.
void ucGeneral::CheckTransferStock(std::int32_t productID, std::int32_t depotID) {
    const std::int32_t type = rt::CLng(engine::getValue(windowMember(Frm, "DocumentTypeID")));
    if ((type != 17 && type != 18) || productID <= 0) return;
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng) return;
    const int quantityCol = grid().columnIndex(QStringLiteral("Quantity"));
    const double quantity = engine::toNumber(engine::getValue(grid().Value(quantityCol)));
    const double present = presentInDepot(eng->db(), productID, depotID);
    // An empty text means there is nothing to warn about.
    const std::string warning = transferStockWarning(present, quantity);
    if (!warning.empty()) ui::showInfo(warning, "Validación");
}

// A refusal sets cancel and leaves before redraw is touched, so the grid goes on painting as
// usual.
void ucGeneral::jgdItems_BeforeDelete(bool& cancel) {
    if (!ui::askYesNo("¿Está seguro de querer suprimir estos elementos?", "Suprimir línea")) {
        cancel = true;
        return;
    }
    // Painting stays off while the rows are removed. jgdItems_AfterDelete turns it on again once
    // the totals are updated, so the two handlers must stay a pair.
    grid().setRedraw(false);
}

void ucGeneral::jgdItems_LostFocus() { ui::RefreshGrid(&grid()); }

// The grid's styles, the unit-price lock and the value lists; once per editor.
void ucGeneral::SetSubGrids(engine::Engine& eng) {
    // The flag is read here but not set: whoever sets DataLoaded decides from when further calls
    // do nothing.
    if (DataLoaded) return;
    ++subGridRuns_;
    const rt::Variant w(Frm);
    // Runs one step of the set-up. A step that throws is told to the user and the next one still
    // runs. Since the steps are lambdas, a return inside one ends that step and not SetSubGrids.
    auto guarded = [&](const std::function<void()>& statement) {
        try {
            statement();
        } catch (const std::exception& e) {
            ui::tellFailure(rt::describe(e), "SetSubGrids");
        }
    };
    ui::UnboundGrid& g = grid();
    // The log entries between the steps show how far the set-up got.
    eng.WriteToLog("SetSubGrids 1");
    guarded([&] {
        g.addFormatStyle(QStringLiteral("NotEditable")).backColor = kNotEditable;
        // Runs before the Total and unit price steps, which put ColumnCells over the style given
        // here. Placed after them, it would give a locked price, whose edit type is then None, the
        // colour of the other closed cells.
        for (int i = 1; i <= g.columnCount(); ++i) {
            ui::GridColumn& c = g.column(i);
            if (c.EditType() == ui::GridEditType::None || !c.Selectable) c.CellStyle = QStringLiteral("NotEditable");
        }
    });
    guarded([&] {
        g.addFormatStyle(QStringLiteral("ColumnCells")).backColor = kColumnCells;
        g.columnByKey(QStringLiteral("Total"))->CellStyle = QStringLiteral("ColumnCells");
    });
    eng.WriteToLog("SetSubGrids 2");
    guarded([&] {
        const std::int32_t block = document::GetNumericModuleParameter("BlockUnitPrice", w);
        // Any value but 1 leaves the price column as it is, without a look at the user's rights.
        if (block != 1) return;
        const std::int32_t moduleID = rt::CLng(windowMember(Frm, "ModuleID"));
        const rt::Variant editable = eng.DLookup("UserEditable", "engModuleParameter",
                                                 "ModuleID=" + std::to_string(moduleID) + " AND ParameterKey='BlockUnitPrice'");
        // A module with no such parameter row, or with a null in it, counts as not editable by the
        // user.
        const bool userEditable = !editable.isNull() && !editable.isEmpty() && rt::CBool(editable);
        const bool locked = unitPriceLocked(block, userEditable, eng.GroupID(),
                                            engine::securityFunctionality(eng, "BlockUnitPrice", moduleID));
        if (!locked) return;
        ui::GridColumn& price = *g.columnByKey(QStringLiteral("UnitPrice"));
        // Takes away the editor of the whole column, so the lock holds for all rows alike. The
        // ColumnCells style was added to the grid in an earlier step.
        price.setEditType(ui::GridEditType::None);
        price.CellStyle = QStringLiteral("ColumnCells");
    });
    eng.WriteToLog("SetSubGrids Description");
    eng.WriteToLog("SetSubGrids ProductKey");
    eng.WriteToLog("SetSubGrids SupplierKey");
    guarded([&] {
        if (document::GetNumericModuleParameter("ItemProductSupplierKey", w) != 1) return;
        searchLists_.SupplierKeyProducts = std::make_shared<model::clsProducts>();
        // The list is loaded for the SupplierID held at this moment, so that must be set before
        // SetSubGrids runs.
        searchLists_.SupplierKeyProducts->Load(2, SupplierID, "", "ProductName", 0);
    });
    eng.WriteToLog("SetSubGrids SupplierBusinessEntityID");
    guarded([&] {
        if (document::GetNumericModuleParameter("ItemSupplierBusinessEntityID", w) != 1) return;
        searchLists_.Suppliers = std::make_shared<model::clsBusinessEntities>();
        searchLists_.Suppliers->LoadSupplier(true);
    });
    eng.WriteToLog("SetSubGrids ExpenseFilter");
    guarded([&] {
        // The filter is administrators' SQL, run as stored.
        const std::string filter = document::GetModuleParameterValue("ExpenseFilter", w);
        // Read as a number, the parameter is the switch: 0 or less loads nothing. Its text is also
        // an argument of the load below, so a value of 2 both turns the list on and is passed as
        // "2".
        if (document::GetNumericModuleParameter("ItemExpenseTypeID", w) <= 0) return;
        searchLists_.Expenses = std::make_shared<model::clsExpenses>();
        searchLists_.Expenses->Load(document::GetModuleParameterValue("ItemExpenseTypeID", w), filter);
    });
    eng.WriteToLog("SetSubGrids ItemDepotID");
    // Copies the entries of a header combo into a grid column: the item data becomes the cell's
    // value and the text what the user sees. The combo must be filled by now, as entries added to
    // it later do not reach the column. A combo that is not on the editor adds nothing.
    auto copyList = [&](const char* comboName, const char* key) {
        auto* combo = qobject_cast<ui::ItemDataCombo*>(control(QString::fromUtf8(comboName)));
        ui::GridColumn& column = *g.columnByKey(QString::fromUtf8(key));
        for (int i = 0; combo && i < combo->ListCount(); ++i)
            column.addValueListItem(rt::Variant(combo->ItemData(i)), combo->List(i));
    };
    guarded([&] {
        // Both copies share one step, so an error in the depot list also skips the cost centers.
        if (document::GetNumericModuleParameter("ItemDepotID", w) == 1) copyList("cboDepot", "DepotID");
        if (document::GetNumericModuleParameter("ItemCostCenterID", w) == 1) copyList("cboCostCenter", "CostCenterID");
    });
    guarded([&] {
        if (rt::CLng(engine::getValue(windowMember(Frm, "ModeloDocumentoID"))) != 1) return;
        searchLists_.Contacts = std::make_shared<model::clsContacts>();
        searchLists_.Contacts->Load();
    });
    eng.WriteToLog("SetSubGrids ItemCurrencyID");
    guarded([&] {
        // Any value but 0 turns this list on, unlike the depot and cost center parameters, which
        // must be exactly 1.
        if (document::GetNumericModuleParameter("ItemCurrencyID", w) == 0) return;
        ui::GridColumn& column = *g.columnByKey(QStringLiteral("CurrencyID"));
        // The name and symbol are joined for display, so "Euro" with the symbol "€" reads "Euro
        // (€)". Currencies marked as deleted are left out.
        engine::RecordsetRef rs = eng.db().GetRecordset(
            "SELECT CurrencyID, Currency & \"  (\" & Symbol & \")\" AS CurrencyName FROM engRefCurrency WHERE DeletedOn Is Null");
        engine::requireOpen(eng.db(), rs);
        for (; !rs->eof(); rs->MoveNext())
            column.addValueListItem(rs->value(0), QString::fromStdString(engine::textOf(rs->value(1))));
        eng.db().Dispose(rs);
        // The engine's default currency becomes the column's default value, converted to a whole
        // number like the ids in the list.
        column.DefaultValue = rt::Variant(wholeNumber(rt::Variant(eng.GetDefaultValue("CurrencyID"))));
    });
    eng.WriteToLog("SetSubGrids ItemTaxTypeID");
    guarded([&] {
        if (document::GetNumericModuleParameter("ItemTaxTypeID", w) == 0) return;
        ui::GridColumn& column = *g.columnByKey(QStringLiteral("TaxTypeID"));
        // The joins lead from a tax type through its items to the taxes of the default country. A
        // type with two items for that country comes out of them as two rows, and the GROUP BY
        // folds these into one, so the type is listed once.
        engine::RecordsetRef rs = eng.db().GetRecordset(
            "SELECT engTaxType.TaxTypeID, engTaxType.TaxTypeName, engTaxType.DefaultTax, engTaxType.ValidFrom"
            " FROM engTax INNER JOIN ((engTaxType INNER JOIN engTaxTypeItem ON engTaxType.TaxTypeID = "
            "engTaxTypeItem.TaxTypeID) INNER JOIN engTaxItem ON engTaxTypeItem.TaxItemID = engTaxItem.TaxItemID) ON "
            "engTax.TaxID = engTaxItem.TaxID"
            " Where engTax.CountryID = ?"
            " GROUP BY engTaxType.TaxTypeID, engTaxType.TaxTypeName, engTaxType.DefaultTax, engTaxType.ValidFrom"
            " ORDER BY TaxTypeName",
            {rt::Variant(wholeNumber(rt::Variant(eng.GetDefaultValue("CountryID"))))});
        engine::requireOpen(eng.db(), rs);
        for (; !rs->eof(); rs->MoveNext())
            column.addValueListItem(rs->value(0), QString::fromStdString(engine::textOf(rs->value(1))));
        eng.db().Dispose(rs);
    });
    eng.WriteToLog("SetSubGrids ProductMatrix");
    guarded([&] {
        // A database without the matrix table or the product's matrix column skips this step. The
        // lists are then not created here, and matrixValues copes with a null list.
        if (!eng.TableExists("engMatrixItem") || !eng.FieldExistsInTable("MatrixID1", "orgProduct")) return;
        // The lists loaded with 1 and 2 serve the MatrixKey1 and MatrixKey2 cells in
        // jgdItems_CurrentCellChanged, so the two must not be swapped.
        searchLists_.MatrixItems1 = std::make_shared<model::engMatrixItems>();
        searchLists_.MatrixItems1->Load(1);
        searchLists_.MatrixItems2 = std::make_shared<model::engMatrixItems>();
        searchLists_.MatrixItems2->Load(2);
    });
    eng.WriteToLog("SetSubGrids ItemUnit");
    guarded([&] {
        // The racks are loaded only when ItemRack is 1; otherwise this step does not touch
        // DepotRacks.
        if (document::GetNumericModuleParameter("ItemRack", w) != 1) return;
        searchLists_.DepotRacks = std::make_shared<logistics::clsDepotRacks>();
        searchLists_.DepotRacks->Load();
    });
    // The document's lots stay as the load left them; the Lot cell keeps a list of its own.
    eng.WriteToLog("SetSubGrids ItemLot");
    eng.WriteToLog("SetSubGrids END");
}

}  // namespace editor
