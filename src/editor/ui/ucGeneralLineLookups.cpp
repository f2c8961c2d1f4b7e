// Product lookups and line predicates of the editor: the current line's product opened in the
// product module, products picked there and added as lines, the questions the ribbon asks of
// the lines, the extra-field coefficient of the current line, the lines' stock in the chosen
// depot and the initial quantities cleared after a copy.
#include <QString>

#include "CurrentGridRow.h"
#include "ModuleState.h"
#include "WindowMembers.h"
#include "editor/ExtraFieldsCoefficient.h"
#include "editor/ProductIdList.h"
#include "model/DocumentItemExtraFields.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"
#include "ucGeneral.h"

namespace editor {

namespace {

// Answers questions about the products on the editor's lines and carries out the product actions:
// opening the current product, adding picked ones as lines, and filling in stock. Most methods
// work on the grid's current row, whose product comes from the ProductID column, with 0 standing
// for no product. The small helpers above the class methods hold the shared tests, so an action
// and the predicate that enables it judge a row alike. Methods that walk or add rows move the
// grid's current row as they go.
bool lookupColumnVisible(ui::UnboundGrid& g, const char* key) {
    const ui::GridColumn* c = g.columnByKey(QString::fromLatin1(key));
    return c && c->Visible();
}

std::int32_t lookupCurrentProduct(ui::UnboundGrid& g) {
    // An index of 0 or less counts as a missing column, so a grid without ProductID answers 0, the
    // same as a line without a product.
    const int c = g.columnIndex(QStringLiteral("ProductID"));
    return c > 0 ? engine::toId(engine::getValue(g.Value(c))) : 0;
}

// The grid's current row holds one of the bound lines (not the new-row line).
bool lookupOnDataRow(ui::UnboundGrid& g) { return g.Row() >= 1 && g.Row() <= g.ItemCount(); }

bool lookupComboChosen(const ucGeneral& p, const char* name) {
    auto* combo = qobject_cast<ui::ItemDataCombo*>(p.control(QString::fromLatin1(name)));
    // Only an entry picked from the list counts; a combo with no selected entry, or a name that is
    // not such a combo, answers false.
    return combo && combo->ListIndex() >= 0;
}

}  // namespace

void ucGeneral::OpenProduct() {
    ui::UnboundGrid& g = grid();
    if (!lookupOnDataRow(g)) return;
    // The new-row line has already been turned away silently above; a bound line without a product
    // gets the message instead.
    const std::int32_t productID = lookupCurrentProduct(g);
    if (productID == 0) {
        ui::MsgBox("Seleccione un producto", 0, "Documento");
        return;
    }
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "OpenProduct");
    rt::Variant main(rt::CreateObject("Product.clsMain"));
    const rt::Variant corvane = windowMember(Frm, "frmCorvane");
    // The frame is passed on only when the window really holds one, so the product module never
    // receives an empty object here.
    if (corvane.isObject() && !corvane.isNothing()) rt::setProperty(main, "frmCorvane", corvane);
    rt::setProperty(main, "BaltrumLib", document::engineObject());
    rt::letProperty(main, "ModuleID", rt::Variant(eng->GetModuleID("Product")));
    rt::letProperty(main, "OpenFromExternalModule", rt::Variant(true));
    rt::callMethod(main, "OpenForm", {rt::Variant(productID), rt::Variant(std::int32_t{1}), rt::Variant(true)});
}

void ucGeneral::FindProduct() {
    ui::UnboundGrid& g = grid();
    try {
        rt::Variant main(rt::CreateObject("Product.clsMain"));
        rt::setProperty(main, "BaltrumLib", document::engineObject());
        // The whole answer is parsed before the grid is touched, so one refused entry stops the
        // operation with no line added, even when other ids in it were good.
        const ProductIdList chosen = parseProductIds(rt::CStr(rt::callMethod(main, "FindProducts", {})));
        if (!chosen.refused.empty()) {
            ui::showInfo("El producto elegido no es válido: '" + chosen.refused + "'. No se agregó ninguna línea.",
                         "Documento");
            return;
        }
        if (chosen.ids.empty()) return;
        // Redrawing is off while lines are added; both the normal end and the catch turn it on
        // again, otherwise the grid would stay frozen.
        g.setRedraw(false);
        for (const std::int32_t id : chosen.ids) {
            // The row after the last line is the new-row line. With 3 lines this selects row 4;
            // once Update has made it a line, the next product goes to row 5.
            g.setRow(g.ItemCount() + 1);
            FillItemFromProduct(id);
            g.Update();  // the filled new row becomes a line
        }
        // Totals are worked out once after the last product instead of once for each added line.
        UpdateTotal(true);
        g.setRedraw(true);
    } catch (const std::exception& e) {
        g.setRedraw(true);
        ui::tellFailure(rt::describe(e), "Documento");
    }
}

bool ucGeneral::ShowProductMenuItem() const { return lookupColumnVisible(grid(), "Description"); }

bool ucGeneral::ShowLotMenuItem() const { return lookupColumnVisible(grid(), "Lot"); }

bool ucGeneral::ShowSerialMenuItem() const { return lookupColumnVisible(grid(), "SerialNumber"); }

// The same two tests that OpenProduct makes, so the command is offered just where it would get
// past its checks on the row.
bool ucGeneral::CanOpenProduct() const { return lookupOnDataRow(grid()) && lookupCurrentProduct(grid()) != 0; }

bool ucGeneral::CanFindProduct() const {
    if (!grid().AllowAddNew()) return false;  // a locked document takes no new line
    // Either a chosen party or a chosen source depot is enough.
    return lookupComboChosen(*this, "cboBusinessEntity") || lookupComboChosen(*this, "cboDepotFrom");
}

bool ucGeneral::GridHasRows() const { return grid().ItemCount() > 0; }

bool ucGeneral::DocumentHasItems() const { return grid().RowCount() > 0; }

bool ucGeneral::ProductHasID() const {
    try {
        // Row is tested first, so the product is not read when no row is current. A failure while
        // reading counts as no product.
        return grid().Row() > 0 && lookupCurrentProduct(grid()) > 0;
    } catch (...) {
        return false;
    }
}

bool ucGeneral::ProductUseSerialNumber(bool RefreshValue) {
    try {
        const std::shared_ptr<engine::Engine> eng = engineInUse();
        // The query is handed over as a callback together with the product id and RefreshValue, so
        // it runs only if serialAnswer_ calls it. A stored value other than 0 means yes.
        return serialAnswer_.answer(lookupCurrentProduct(grid()), RefreshValue, [&](std::int32_t id) {
            return engine::toNumber(eng->Dlookupvalue("UseSerialNumber", "orgProduct", "ProductID=?", {rt::Variant(id)})) != 0;
        });
    } catch (...) {
        return false;
    }
}

bool ucGeneral::ProductUseLot(bool RefreshValue) {
    try {
        const std::shared_ptr<engine::Engine> eng = engineInUse();
        // Works like the serial number question but keeps its own lotAnswer_, so the two answers
        // for one product do not mix.
        return lotAnswer_.answer(lookupCurrentProduct(grid()), RefreshValue, [&](std::int32_t id) {
            return engine::toNumber(eng->Dlookupvalue("UseLot", "orgProduct", "ProductID=?", {rt::Variant(id)})) != 0;
        });
    } catch (...) {
        return false;
    }
}

double ucGeneral::GetExtraFieldsCoefficient() {
    const CurrentGridRow row(grid());
    // The module of the window decides which extra-field definitions apply; the values themselves
    // come from the current row.
    const auto definitions =
        model::DocumentItemExtraFields::forModule(engine::toId(engine::getValue(windowMember(Frm, "ModuleID"))));
    return editor::GetExtraFieldsCoefficient(*definitions, row);
}

void ucGeneral::ShowRowProductStock() {
    ui::UnboundGrid& g = grid();
    // Not while a cell is being edited: moving the row would commit the typing half done.
    if (!DataLoaded || g.ItemCount() == 0 || g.EditMode()) return;
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng) return;
    // This is 0 when no depot is chosen, and the stock is then asked for with depot 0.
    const std::int32_t depot = comboItemData("cboDepot");
    const int unitColumn = g.columnIndex(QStringLiteral("Unit"));
    // The loop makes each line current in turn, because both the product and the cell to fill are
    // reached through the current row. The user's row is put back at the end.
    const int kept = g.Row();
    CurrentGridRow row(g);
    for (int r = 1; r <= g.ItemCount(); ++r) {
        g.setRow(r);
        const std::int32_t productID = lookupCurrentProduct(g);
        // A line without a product is skipped and its stock cell keeps what it had.
        if (productID <= 0) continue;
        // A grid without the Unit column asks for the stock with an empty unit.
        const std::string unit = unitColumn > 0 ? engine::textOf(g.Value(unitColumn)) : std::string();
        row.setCell("ProductStock", rt::Variant(eng->GetProductStock(productID, depot, unit)));
    }
    g.setRow(kept);
}

void ucGeneral::ResetData() {
    // Changes the lines in memory only; nothing is written to the database here.
    for (const auto& line : binding_.DocumentItems()) line->QuantityInit = 0;
}

}  // namespace editor
