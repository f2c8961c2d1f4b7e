/*
 * Keeps the item grid and the editor's lines in step: it makes the lines the grid's row source,
 * answers added, deleted and changed cells, and sets up styles, locks and value lists. A committed
 * cell goes from jgdItems_ColumnUpdated to ItemCellEdit, which can call back into
 * FillItemFromProduct to fill the row through ProductLineFill. Both methods gather the header's
 * values in a plain structure and hand over the editor's actions as callbacks, so the rules need
 * not know the window. SetSubGrids loads search lists that the cell handlers read later, and
 * SupplierID and ProductIsMatrix pass between the steps in EditorState.
 */
#include "editor/ui/ItemsGridController.h"

#include <QLineEdit>

#include "editor/DepotStock.h"
#include "editor/ItemCellEdit.h"
#include "editor/ItemGridColumns.h"
#include "editor/LineTax.h"
#include "editor/NewDocumentDefaults.h"
#include "editor/ProductLineFill.h"
#include "editor/ProductLineRow.h"
#include "editor/ui/CurrentGridRow.h"
#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/WindowMembers.h"
#include "editor/ui/frmPriceList.h"
#include "host/ModuleParameterAccess.h"
#include "host/ModuleState.h"
#include "logistics/clsDepotRacks.h"
#include "logistics/clsLot.h"
#include "logistics/clsLots.h"
#include "model/DocumentItemExtraFields.h"
#include "model/DocumentKinds.h"
#include "model/clsBusinessEntities.h"
#include "model/clsContacts.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsExpenses.h"
#include "model/clsExtraField.h"
#include "model/clsExtraFields.h"
#include "model/clsProducts.h"
#include "model/clsUnit.h"
#include "model/clsUnits.h"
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

namespace editor {

ItemsGridController::ItemsGridController(EditorPanel& panel, EditorState& state, EditorCalls& calls)
    : p_(panel), s_(state), c_(calls) {}

namespace {

// Reads ids from cells, lookups and settings. In the handlers below, 0 stands for no product, no
// depot or no matrix.
std::int32_t wholeNumber(const rt::Variant& v) { return rt::CLng(engine::toNumber(engine::getValue(v))); }

// Style colours (RGB) of the cells a user cannot edit and of the Total and a locked unit price.
const QColor kNotEditable(207, 229, 181);
const QColor kColumnCells(206, 230, 255);

}  // namespace

// Lists the keys in the grid's column order, so keys[i] belongs to column i + 1. rowValues uses
// the same order, and addRow depends on the two matching.
ItemsBinding::Columns ItemsGridController::gridColumns() const {
    ItemsBinding::Columns columns;
    ui::UnboundGrid& g = p_.grid();
    columns.keys.reserve(static_cast<std::size_t>(g.columnCount()));
    for (int i = 1; i <= g.columnCount(); ++i) columns.keys.push_back(g.column(i).Key().toStdString());
    columns.caption = [this](const std::string& key) {
        // A key without a column definition serves as its own caption, so a message can still name
        // the column. The callback holds this controller's pointer and must not outlive it.
        const ItemGridColumn* c = p_.itemColumns().find(key);
        return c ? c->Caption : key;
    };
    return columns;
}

// Counterpart of gridColumns: the cell of column 1 lands in out[0], and the result has one entry
// per grid column.
std::vector<rt::Variant> ItemsGridController::rowValues(const ui::GridRowValues& values) const {
    std::vector<rt::Variant> out(static_cast<std::size_t>(p_.grid().columnCount()));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = values.value(static_cast<int>(i) + 1);
    return out;
}

void ItemsGridController::tellRefused(const std::vector<std::string>& refused) {
    for (const std::string& text : refused) ui::showInfo(text, "Documento");
}

void ItemsGridController::BindItemsToGrid() {
    // Binding returns the number of lines. The grid gets that count before the refresh, so that it
    // does not ask for rows that are no longer there.
    const int rows = p_.items().bind();
    p_.grid().setItemCount(rows);
    ui::RefreshGrid(&p_.grid());
}

void ItemsGridController::connectRowSource() {
    // The two callbacks are set before the row source, because from then on the grid can ask the
    // binding for rows and store values, and a refused value has to reach the user.
    p_.items().Refused = [this](const std::vector<std::string>& refused) { tellRefused(refused); };
    p_.items().Caption = gridColumns().caption;
    p_.grid().setRowSource(&p_.items());
}

void ItemsGridController::jgdItems_AddRow(ui::GridRowValues& values) {
    std::vector<rt::Variant> row = rowValues(values);
    const ItemsBinding::Columns columns = gridColumns();
    const std::vector<std::string> refused = p_.items().addRow(columns, row);
    // addRow may have changed the row it was given. Of those changes, just the DocumentItemID goes
    // back to the grid, so that the new row carries the id of its line; key i belongs to column i
    // + 1.
    for (std::size_t i = 0; i < columns.keys.size(); ++i)
        if (columns.keys[i] == "DocumentItemID") values.setValue(static_cast<int>(i) + 1, row[i]);
    tellRefused(refused);
}

void ItemsGridController::jgdItems_UnboundDelete(int row) {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    std::string failure;
    // Without an engine, user id 0 is passed. The failure text is shown when deleteRow answers
    // false, and a successful deletion is silent.
    if (!p_.items().deleteRow(row, eng ? eng->UserID() : 0, windowFlag(p_.form(), "UseSerialNumber"),
                              windowFlag(p_.form(), "UseLot"), failure))
        ui::showInfo(failure, "UnboundDelete");
}

void ItemsGridController::SetRowTaxPerc(std::int32_t taxTypeID) {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    // The index is not above 0 when the grid has no TaxPerc column, and then the rate is not
    // looked up at all.
    const int col = p_.grid().columnIndex(QStringLiteral("TaxPerc"));
    if (eng && col > 0) p_.grid().setValue(col, rt::Variant(editor::GetTaxPerc(eng->db(), taxTypeID)));
}

void ItemsGridController::jgdItems_ListValueChosen(int colIndex, const rt::Variant& value) {
    ui::UnboundGrid& g = p_.grid();
    const QString key = g.column(colIndex).Key();
    auto cell = [&](const char* k) { return g.columnIndex(QString::fromUtf8(k)); };
    if (key == QLatin1String("TaxTypeID")) {
        g.setRedraw(false);
        // The chosen type is written to the cell before its rate is looked up and the totals run,
        // so that UpdateTotal counts with the new type and rate together.
        g.setValue(colIndex, value);
        SetRowTaxPerc(wholeNumber(value));
        c_.UpdateTotal(true);
    } else if (key == QLatin1String("Lot")) {
        // The chosen lot's expiry, from the Lot cell's own list of available lots.
        if (p_.items().AvailableLots)
            for (const auto& lot : *p_.items().AvailableLots)
                if (lot->Lot == rt::CStr(value)) {
                    // The list was loaded when the Lot cell became current. The first lot with the
                    // same text gives the date, and a text that is not in the list leaves the date
                    // as it was.
                    g.setValue(cell("ExpirationDate"), lot->ExpirationDate);
                    break;
                }
    } else if (key == QLatin1String("Unit")) {
        g.setRedraw(false);
        g.setValue(colIndex, value);
        c_.UpdateTotal(true);
    } else if (key == QLatin1String("DepotID")) {
        std::int32_t depot = wholeNumber(value);
        const std::int32_t product = wholeNumber(g.Value(cell("ProductID")));
        const std::string unit = engine::textOf(g.Value(cell("Unit")));
        if (windowFlag(p_.form(), "ShowProductStock")) {
            // A row without a depot shows the stock of the header's depot: with 0 in the cell and
            // depot 3 in cboDepot, the stock of depot 3 is asked for. A result below 1 is passed
            // as 0.
            if (depot == 0) depot = p_.comboItemData("cboDepot");
            if (const std::shared_ptr<engine::Engine> eng = p_.engineInUse()) {
                ui::GridColumn& stock = *g.columnByKey(QStringLiteral("ProductStock"));
                // The column is selectable just while the code writes the figure, and is closed
                // again so that the user cannot enter the cell.
                stock.Selectable = true;
                g.setValue(stock.Index(), rt::Variant(eng->GetProductStock(product, depot >= 1 ? depot : 0, unit)));
                stock.Selectable = false;
            }
        }
        CheckTransferStock(product, depot);
    }
}

// Refills the value list of the cell just entered from the row's product, then notes in
// EditorState whether that product has a matrix. FillItemFromProduct starts from this note.
void ItemsGridController::jgdItems_CurrentCellChanged() {
    ui::UnboundGrid& g = p_.grid();
    const int colIndex = g.currentColumnIndex();
    const QString key = colIndex > 0 ? g.column(colIndex).Key() : QString();
    const int productCol = g.columnIndex(QStringLiteral("ProductID"));
    const std::int32_t product = productCol > 0 ? wholeNumber(g.Value(productCol)) : 0;
    // The list belongs to the column, not to the row. Without clearing it first, the user would
    // also be offered the units or matrix keys of the product on the row visited before.
    auto fill = [&](const std::vector<std::string>& values) {
        ui::GridColumn& c = g.column(colIndex);
        c.clearValueList();
        for (const std::string& v : values) c.addValueListItem(rt::Variant(v), QString::fromStdString(v));
    };
    // Offers the keys of the one matrix the product refers to: if product 15 has 4 in MatrixID1,
    // the keys of the items with MatrixID 4 are returned. A missing product, engine or list, or a
    // matrix of 0, gives no values, and fill then empties the column's list.
    auto matrixValues = [&](const char* matrixColumn, const std::shared_ptr<model::engMatrixItems>& list) {
        std::vector<std::string> values;
        const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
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
        try {
            // fill comes after the load, so when the units cannot be read the user is told and the
            // column keeps the list it had.
            model::clsUnits units;
            units.Load(product);
            std::vector<std::string> names;
            for (const auto& u : units) names.push_back(u->UnitName);
            fill(names);
        } catch (const std::exception& e) {
            ui::tellFailure(rt::describe(e), "Documento");
        }
    } else if (key == QLatin1String("MatrixKey1")) {
        fill(matrixValues("MatrixID1", p_.searchLists().MatrixItems1));
    } else if (key == QLatin1String("MatrixKey2")) {
        fill(matrixValues("MatrixID2", p_.searchLists().MatrixItems2));
    } else if (key == QLatin1String("Lot")) {
        // The available lots go to a list of their own: the document's lot assignments, which
        // the lot save stores, never take them in.
        if (g.Row() >= 0 && p_.items().line(g.Row()) &&
            document::GetNumericModuleParameter("StockAffectation", rt::Variant(p_.form())) < 0) {
            // Reached for a row that has a line, in a module whose StockAffectation is below 0. A
            // failed load is told here and does not leave the handler, so ProductIsMatrix below is
            // still brought up to date.
            try {
                p_.items().loadAvailableLots(product);
            } catch (const std::exception& e) {
                ui::tellFailure(rt::describe(e), "Documento");
            }
        }
    }
    // Reset first, so that a row without a product, or an editor without an engine, does not keep
    // the answer of the row before. One matrix id above 0 is enough; MatrixID1 is looked up just
    // when MatrixID2 gives none.
    s_.ProductIsMatrix = false;
    if (product > 0)
        if (const std::shared_ptr<engine::Engine> eng = p_.engineInUse()) {
            const std::string criteria = "ProductID=" + std::to_string(product);
            s_.ProductIsMatrix = wholeNumber(eng->Dlookupvalue("MatrixID2", "orgProduct", criteria)) > 0 ||
                                 wholeNumber(eng->Dlookupvalue("MatrixID1", "orgProduct", criteria)) > 0;
        }
}

// Informs without refusing: the quantity stays in the cell whatever the stock is, and callers get
// no answer back. Documents other than the two transfer kinds, and rows without a product, return
// before the stock is read.
void ItemsGridController::CheckTransferStock(std::int32_t productID, std::int32_t depotID) {
    const std::int32_t type = rt::CLng(engine::getValue(windowMember(p_.form(), "DocumentTypeID")));
    if ((type != model::DocKind::Transfer && type != model::DocKind::BranchTransfer) || productID <= 0) return;
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) return;
    const int quantityCol = p_.grid().columnIndex(QStringLiteral("Quantity"));
    const double quantity = engine::toNumber(engine::getValue(p_.grid().Value(quantityCol)));
    const double present = presentInDepot(eng->db(), productID, depotID);
    const std::string warning = transferStockWarning(present, quantity);
    if (!warning.empty()) ui::showInfo(warning, "Validación");
}

void ItemsGridController::jgdItems_BeforeDelete(bool& cancel) {
    if (!ui::askYesNo("¿Está seguro de querer suprimir estos elementos?", "Suprimir línea")) {
        cancel = true;
        return;
    }
    // Switched off just after a yes, so a refused deletion leaves drawing as it was.
    // jgdItems_AfterDelete in GridEventsController switches it on again.
    p_.grid().setRedraw(false);
}

void ItemsGridController::jgdItems_LostFocus() { ui::RefreshGrid(&p_.grid()); }

// The grid's styles, the unit-price lock and the value lists; once per editor.
void ItemsGridController::SetSubGrids(engine::Engine& eng) {
    // Another run would add the same entries to the value lists again, since addValueListItem
    // appends. Once the panel reports its data as loaded, the set-up is therefore skipped.
    if (p_.dataLoaded()) return;
    ++subGridRuns_;
    const rt::Variant w(p_.form());
    // Runs one set-up step on its own: an exception is told to the user and the next step still
    // runs, so a failed currency query does not cost the tax types. A return inside a step leaves
    // that step, not SetSubGrids.
    auto guarded = [&](const std::function<void()>& statement) {
        try {
            statement();
        } catch (const std::exception& e) {
            ui::tellFailure(rt::describe(e), "SetSubGrids");
        }
    };
    ui::UnboundGrid& g = p_.grid();
    eng.WriteToLog("SetSubGrids 1");
    guarded([&] {
        // Has to come before the colouring step below, which looks at the edit type: a quantity
        // that is not typed loses its editor here and is then coloured as not editable.
        if (!lineQuantityTyped(windowId(p_.form(), "DocumentTypeID")))
            g.columnByKey(QStringLiteral("Quantity"))->setEditType(ui::GridEditType::None);
    });
    guarded([&] {
        g.addFormatStyle(QStringLiteral("NotEditable")).backColor = kNotEditable;
        for (int i = 1; i <= g.columnCount(); ++i) {
            ui::GridColumn& c = g.column(i);
            if (c.EditType() == ui::GridEditType::None || !c.Selectable) c.CellStyle = QStringLiteral("NotEditable");
        }
    });
    guarded([&] {
        // Follows the NotEditable loop, so that Total keeps its own colour even where the loop has
        // just marked it.
        g.addFormatStyle(QStringLiteral("ColumnCells")).backColor = kColumnCells;
        g.columnByKey(QStringLiteral("Total"))->CellStyle = QStringLiteral("ColumnCells");
    });
    eng.WriteToLog("SetSubGrids 2");
    guarded([&] {
        const std::int32_t block = document::GetNumericModuleParameter("BlockUnitPrice", w);
        if (block != 1) return;
        const std::int32_t moduleID = rt::CLng(windowMember(p_.form(), "ModuleID"));
        // A module without this parameter row gives null or empty. That counts as not editable by
        // the user, and it is tested first so that CBool gets a real value.
        const rt::Variant editable =
            eng.DLookup("UserEditable", "engModuleParameter",
                        "ModuleID=" + std::to_string(moduleID) + " AND ParameterKey='BlockUnitPrice'");
        const bool userEditable = !editable.isNull() && !editable.isEmpty() && rt::CBool(editable);
        // BlockUnitPrice at 1 does not settle the lock by itself: unitPriceLocked also weighs the
        // parameter's UserEditable mark, the user's group and the security functionality.
        const bool locked = unitPriceLocked(block, userEditable, eng.GroupID(),
                                            engine::securityFunctionality(eng, "BlockUnitPrice", moduleID));
        if (!locked) return;
        // Runs after the NotEditable loop, so the locked price gets the ColumnCells look instead
        // of the grey-green one. That style has to exist by now; the Total step adds it.
        ui::GridColumn& price = *g.columnByKey(QStringLiteral("UnitPrice"));
        price.setEditType(ui::GridEditType::None);
        price.CellStyle = QStringLiteral("ColumnCells");
    });
    eng.WriteToLog("SetSubGrids Description");
    eng.WriteToLog("SetSubGrids ProductKey");
    eng.WriteToLog("SetSubGrids SupplierKey");
    guarded([&] {
        if (document::GetNumericModuleParameter("ItemProductSupplierKey", w) != 1) return;
        // Loaded for the supplier that EditorState holds at this moment. jgdItems_ColumnUpdated
        // fetches the pointer again at each commit, so a list put here later takes effect without
        // further steps.
        p_.searchLists().SupplierKeyProducts = std::make_shared<model::clsProducts>();
        p_.searchLists().SupplierKeyProducts->Load(2, s_.SupplierID, "", "ProductName", 0);
    });
    eng.WriteToLog("SetSubGrids SupplierBusinessEntityID");
    guarded([&] {
        if (document::GetNumericModuleParameter("ItemSupplierBusinessEntityID", w) != 1) return;
        // The list is put in place before it is loaded, so after a failed load the readers find a
        // list object and not a null pointer.
        p_.searchLists().Suppliers = std::make_shared<model::clsBusinessEntities>();
        p_.searchLists().Suppliers->LoadSupplier(true);
    });
    eng.WriteToLog("SetSubGrids ExpenseFilter");
    guarded([&] {
        // The filter is administrators' SQL, run as stored.
        const std::string filter = document::GetModuleParameterValue("ExpenseFilter", w);
        if (document::GetNumericModuleParameter("ItemExpenseTypeID", w) <= 0) return;
        p_.searchLists().Expenses = std::make_shared<model::clsExpenses>();
        // The parameter is used in two forms: as a number above it decides whether expenses are
        // wanted at all, and here its stored text goes to Load with the filter.
        p_.searchLists().Expenses->Load(document::GetModuleParameterValue("ItemExpenseTypeID", w), filter);
    });
    eng.WriteToLog("SetSubGrids ItemDepotID");
    // Copies the entries a header combo holds now, so the combos have to be filled before
    // SetSubGrids runs. Entries added to them later do not reach the column.
    auto copyList = [&](const char* comboName, const char* key) {
        auto* combo = &p_.ctl<ui::ItemDataCombo>(QString::fromUtf8(comboName));
        ui::GridColumn& column = *g.columnByKey(QString::fromUtf8(key));
        for (int i = 0; i < combo->ListCount(); ++i)
            column.addValueListItem(rt::Variant(combo->ItemData(i)), combo->List(i));
    };
    guarded([&] {
        if (document::GetNumericModuleParameter("ItemDepotID", w) == 1) copyList("cboDepot", "DepotID");
        if (document::GetNumericModuleParameter("ItemCostCenterID", w) == 1) copyList("cboCostCenter", "CostCenterID");
    });
    guarded([&] {
        if (rt::CLng(engine::getValue(windowMember(p_.form(), "ModeloDocumentoID"))) != 1) return;
        p_.searchLists().Contacts = std::make_shared<model::clsContacts>();
        p_.searchLists().Contacts->Load();
    });
    eng.WriteToLog("SetSubGrids ItemCurrencyID");
    guarded([&] {
        // A value other than 0 turns this step on, as it does for the tax types, while the
        // supplier and rack steps ask for exactly 1.
        if (document::GetNumericModuleParameter("ItemCurrencyID", w) == 0) return;
        ui::GridColumn& column = *g.columnByKey(QStringLiteral("CurrencyID"));
        // The text shown joins name and symbol: a currency Peso with the symbol $ appears as "Peso
        // ($)". Deleted currencies are left out.
        engine::RecordsetRef rs = eng.db().GetRecordset(
            "SELECT CurrencyID, Currency & \"  (\" & Symbol & \")\" AS CurrencyName FROM engRefCurrency WHERE "
            "DeletedOn Is Null");
        engine::requireOpen(eng.db(), rs);
        for (; !rs->eof(); rs->MoveNext())
            column.addValueListItem(rs->value(0), QString::fromStdString(engine::textOf(rs->value(1))));
        eng.db().Dispose(rs);
        // The default is turned from the text of the setting into a number, so that it has the
        // same form as the ids in the list.
        column.DefaultValue = rt::Variant(wholeNumber(rt::Variant(eng.GetDefaultValue("CurrencyID"))));
    });
    eng.WriteToLog("SetSubGrids ItemTaxTypeID");
    guarded([&] {
        if (document::GetNumericModuleParameter("ItemTaxTypeID", w) == 0) return;
        ui::GridColumn& column = *g.columnByKey(QStringLiteral("TaxTypeID"));
        // The joins give a tax type once for each of its tax items, and the grouping brings it
        // back to one row. A type is listed when at least one of its items belongs to a tax of the
        // country in the CountryID setting; a type without items is dropped by the inner joins.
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
        // The matrix table and column may be absent from a database. This step then loads neither
        // list, and matrixValues answers with no keys for a list that is not there.
        if (!eng.TableExists("engMatrixItem") || !eng.FieldExistsInTable("MatrixID1", "orgProduct")) return;
        p_.searchLists().MatrixItems1 = std::make_shared<model::engMatrixItems>();
        p_.searchLists().MatrixItems1->Load(1);
        p_.searchLists().MatrixItems2 = std::make_shared<model::engMatrixItems>();
        p_.searchLists().MatrixItems2->Load(2);
    });
    eng.WriteToLog("SetSubGrids ItemUnit");
    guarded([&] {
        if (document::GetNumericModuleParameter("ItemRack", w) != 1) return;
        p_.searchLists().DepotRacks = std::make_shared<logistics::clsDepotRacks>();
        p_.searchLists().DepotRacks->Load();
    });
    // The document's lots stay as the load left them; the Lot cell keeps a list of its own.
    eng.WriteToLog("SetSubGrids ItemLot");
    eng.WriteToLog("SetSubGrids END");
}

void ItemsGridController::jgdItems_ColumnUpdated(int colIndex) {
    // While this flag is set, values written into cells by code do not start the edit rules again.
    if (SkipColumnUpdated) return;
    try {
        const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
        if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "jgdItems_ColumnUpdated");
        ui::UnboundGrid& g = p_.grid();
        const std::string key = g.column(colIndex).Key().toStdString();
        const rt::Variant frm(p_.form());
        // The header is read anew at each commit, because the user may have changed the party, the
        // currency, the rate or the depot since the last cell.
        ItemCellDocument doc;
        doc.DocRecipient = static_cast<std::int16_t>(windowId(p_.form(), "DocRecipient"));
        doc.DocumentTypeID = static_cast<std::int16_t>(windowId(p_.form(), "DocumentTypeID"));
        doc.WindowCurrencyID = windowId(p_.form(), "CurrencyID");
        doc.BusinessEntityID = windowId(p_.form(), "BusinessEntityID");
        doc.CurrencyID = p_.CurrencyID();
        doc.CurrencyRate =
            engine::toNumber(engine::getValue(rt::Variant(p_.widgetText("txtCurrencyRate").toStdString())));
        doc.DepotID = p_.comboItemData("cboDepot");
        doc.CustomerID = s_.CustomerID;
        doc.StockAffectation = document::GetNumericModuleParameter("StockAffectation", frm);
        doc.BlockAmountDiscount = document::GetModuleParameterValue("BlockAmountDiscount", frm);
        doc.DescriptionFilter = document::GetModuleParameterValue("DescriptionFilter", frm);
        doc.ItemDescription = document::GetNumericModuleParameter("ItemDescription", frm);
        doc.ItemProductKey = document::GetNumericModuleParameter("ItemProductKey", frm);
        doc.LimitProductsToCatalog = document::GetModuleParameterValue("LimitProductsToCatalog", frm);
        doc.CreateNewProduct = document::GetNumericModuleParameter("CreateNewProduct", frm);
        if (ui::GridColumn* quantity = g.columnByKey(QStringLiteral("Quantity")))
            doc.QuantityDefault = engine::toNumber(engine::getValue(quantity->DefaultValue));
        if (const auto line = p_.items().line(g.Row())) doc.LineUnit = line->Unit;
        for (const auto& field : *model::DocumentItemExtraFields::forModule(windowId(p_.form(), "ModuleID")))
            if (field->MutiplyCoef) doc.MultiplyingFields.push_back(engine::textOf(field->FieldName));

        // cellEdit_ lasts from one commit to the next, so the supplier is copied in from
        // EditorState first and copied back after the edit, which may have changed it. When the
        // edit throws, the copy back is not reached and EditorState keeps the former supplier.
        cellEdit_.SupplierID = s_.SupplierID;
        // The supplier list the grid set-up or the party selection holds now.
        cellEdit_.SupplierProducts = p_.searchLists().SupplierKeyProducts;
        ItemCellServices services;
        // Leads back into this controller in the middle of the edit. An error raised there passes
        // through the edit and is told by the handler at the end of this method.
        services.FillItemFromProduct = [this](std::int32_t id) { FillItemFromProduct(id); };
        services.UpdateTotal = [this] { c_.UpdateTotal(true); };
        services.UpdateTotalPayroll = [this] { c_.UpdateTotalPayroll(true); };
        services.SetRedraw = [this](bool on) { p_.grid().setRedraw(on); };
        services.CheckQuantityPresent = [this](std::int32_t product, std::int32_t depot) {
            CheckTransferStock(product, depot);
        };
        // The delivery status belongs to the header's status display: reached by name, nothing
        // while the editor does not carry it.
        services.SetStatusDelivered = [this] {
            if (const rt::Member* m = p_.panel().extraMembers().find("SetStatusDelivered", rt::CallKind::Method)) {
                rt::Args none;
                m->handler(*p_.panel().object(), none);
            }
        };
        services.ApplyDepotTaxFree = [this] { c_.ApplyDepotTaxFree(); };
        services.GetExtraFieldsCoefficient = [this] { return c_.GetExtraFieldsCoefficient(); };
        CurrentGridRow row(g);
        ItemCellEdit edit(*eng, row, doc, cellEdit_, std::move(services));
        // The edit gets the column's key and not its index, so its rules do not depend on the
        // order of the columns.
        edit.ColumnUpdated(key);
        s_.SupplierID = cellEdit_.SupplierID;
    } catch (const std::exception& e) {
        // The edit may have switched drawing off through SetRedraw before it failed. Without this
        // line the grid would stay frozen behind the message.
        p_.grid().setRedraw(true);
        ui::tellFailure(rt::describe(e), "jgdItems_ColumnUpdated");
    }
}

void ItemsGridController::FillItemFromProduct(std::int32_t productID) {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    // Raises instead of telling the user, because a caller such as jgdItems_ColumnUpdated shows
    // the message and must not go on as if the row had been filled.
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "FillItemFromProduct");
    ProductLineDocument doc;
    doc.ID = windowId(p_.form(), "ID");
    doc.AllowEdit = windowFlag(p_.form(), "AllowEdit");
    doc.LockCFDData = windowFlag(p_.form(), "LockCFDData");
    doc.DocRecipient = static_cast<std::int16_t>(windowId(p_.form(), "DocRecipient"));
    doc.DocumentTypeID = static_cast<std::int16_t>(windowId(p_.form(), "DocumentTypeID"));
    doc.ShowProductStock = windowFlag(p_.form(), "ShowProductStock");
    doc.StockAffectation = document::GetNumericModuleParameter("StockAffectation", rt::Variant(p_.form()));
    doc.CustomerID = s_.CustomerID;
    doc.SupplierID = s_.SupplierID;
    doc.BusinessEntityID = s_.BusinessEntityID;
    doc.CurrencyID = p_.CurrencyID();
    doc.CurrencyRate = engine::toNumber(engine::getValue(rt::Variant(p_.widgetText("txtCurrencyRate").toStdString())));
    doc.DepotID = p_.comboItemData("cboDepot");
    doc.DepotIDFrom = p_.comboItemData("cboDepotFrom");

    // Kept apart from the working copy in state, to find out at the end whether the steps changed
    // the price list.
    const std::int32_t windowPriceList = windowId(p_.form(), "PriceListID");
    ProductLineState state{windowPriceList, s_.ProductIsMatrix};
    ProductLineServices services;
    // The callback holds its own share of the engine, which therefore lives as long as the dialog
    // needs it. The id returned counts just when Cancelled is false.
    services.ChoosePriceList = [eng] {
        frmPriceList dialog;
        dialog.Baltrum = eng;
        dialog.init();
        dialog.exec();
        return PriceListChoice{dialog.Cancelled, dialog.PriceListID};
    };
    services.RefreshGrid = [this] { ui::RefreshGrid(&p_.grid()); };
    // The grid keeps a row count of its own, so it has to be told when the fill has changed the
    // number of lines.
    services.TakeLinesCount = [this] { p_.grid().setItemCount(p_.items().count()); };
    services.ApplyDefaultTax = [this] { c_.ApplyDefaultTax(); };
    services.GetExtraFieldsCoefficient = [this] { return c_.GetExtraFieldsCoefficient(); };
    services.CaptureMatrix = [this](const MatrixLineTemplate& line) { return c_.CaptureMatrix(line); };

    CurrentGridRow row(p_.grid());
    ProductLineFill fill(*eng, row, doc, state, std::move(services));
    // What the steps left in the window's price list and ProductIsMatrix stays, even when a
    // later step fails.
    auto keep = [&] {
        s_.ProductIsMatrix = state.ProductIsMatrix;
        // The window is written just on a change: opened with list 2 and left with 5 by the fill,
        // it gets 5; if the list is still 2, the member is not touched.
        if (p_.form() && state.PriceListID != windowPriceList)
            setWindowMember(p_.form(), "PriceListID", rt::Variant(state.PriceListID));
    };
    try {
        fill.FillItemFromProduct(productID);
    } catch (...) {
        // The state is stored first, and the bare throw then passes the same exception on to the
        // caller.
        keep();
        throw;
    }
    keep();
}

}  // namespace editor
