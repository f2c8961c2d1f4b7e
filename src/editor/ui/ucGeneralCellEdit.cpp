// Item cell editing on the editor's grid: the window's, header's and module's values handed to
// the Qt-free ItemCellEdit with the grid's current row, and the editor's members it calls.
#include "CurrentGridRow.h"
#include "ModuleParameterAccess.h"
#include "editor/ItemCellEdit.h"
#include "model/DocumentItemExtraFields.h"
#include "model/clsDocumentItem.h"
#include "model/clsExtraField.h"
#include "model/clsExtraFields.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Error.h"
#include "WindowMembers.h"
#include "LineLookupsController.h"
#include "ucGeneral.h"

namespace editor {

namespace {

// One cell edit runs as a round trip: the event copies window, header and module values into an
// ItemCellDocument, lends ItemCellEdit the current row and a set of callbacks into the panel, and
// lets it act on the changed column. Supplier and interest state travels through cellEdit_, filled
// before the edit and read back after it. A missing window reads as 0 here.
std::int32_t cellEditWhole(const rt::ObjectRef& frm, const char* name) {
    return frm ? engine::toId(engine::getValue(windowMember(frm, name))) : 0;
}

}  // namespace

void ucGeneral::jgdItems_ColumnUpdated(int colIndex) {
    // While this flag is set, cell changes pass without any of the work below, so code that sets
    // it must also reset it or later edits are ignored.
    if (SkipColumnUpdated) return;
    try {
        const std::shared_ptr<engine::Engine> eng = engineInUse();
        if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "jgdItems_ColumnUpdated");
        ui::UnboundGrid& g = grid();
        // The edit is told the column's key, not its index, so it does not depend on the column's
        // position.
        const std::string key = g.column(colIndex).Key().toStdString();
        const rt::Variant frm(Frm);
        ItemCellDocument doc;
        doc.DocRecipient = static_cast<std::int16_t>(cellEditWhole(Frm, "DocRecipient"));
        doc.DocumentTypeID = static_cast<std::int16_t>(cellEditWhole(Frm, "DocumentTypeID"));
        doc.WindowCurrencyID = cellEditWhole(Frm, "CurrencyID");
        doc.BusinessEntityID = cellEditWhole(Frm, "BusinessEntityID");
        doc.CurrencyID = CurrencyID();
        doc.CurrencyRate = engine::toNumber(engine::getValue(rt::Variant(widgetText("txtCurrencyRate").toStdString())));
        doc.DepotID = comboItemData("cboDepot");
        doc.CustomerID = CustomerID;
        doc.StockAffectation = document::GetNumericModuleParameter("StockAffectation", frm);
        doc.BlockAmountDiscount = document::GetModuleParameterValue("BlockAmountDiscount", frm);
        doc.DescriptionFilter = document::GetModuleParameterValue("DescriptionFilter", frm);
        doc.ItemDescription = document::GetNumericModuleParameter("ItemDescription", frm);
        doc.ItemProductKey = document::GetNumericModuleParameter("ItemProductKey", frm);
        doc.LimitProductsToCatalog = document::GetModuleParameterValue("LimitProductsToCatalog", frm);
        doc.CreateNewProduct = document::GetNumericModuleParameter("CreateNewProduct", frm);
        if (ui::GridColumn* quantity = g.columnByKey(QStringLiteral("Quantity")))
            doc.QuantityDefault = engine::toNumber(engine::getValue(quantity->DefaultValue));
        // A grid row without a line behind it leaves LineUnit at its initial value.
        if (const auto line = binding_.line(g.Row())) doc.LineUnit = line->Unit;
        for (const auto& field : *model::DocumentItemExtraFields::forModule(cellEditWhole(Frm, "ModuleID")))
            if (field->MutiplyCoef) doc.MultiplyingFields.push_back(engine::textOf(field->FieldName));

        // These members are copied in afresh for each edit, so whatever an earlier, failed edit
        // left in these cellEdit_ fields is overwritten.
        cellEdit_.SupplierID = SupplierID;
        cellEdit_.UseInterest = ItemsUseInterest;
        // The supplier list the grid set-up or the party selection holds now.
        cellEdit_.SupplierProducts = searchLists_.SupplierKeyProducts;
        // The callbacks capture the panel itself and are handed to an edit that is local to this
        // method, so they run against the live panel and its grid.
        ItemCellServices services;
        services.FillItemFromProduct = [this](std::int32_t id) { FillItemFromProduct(id); };
        services.UpdateTotal = [this] { UpdateTotal(true); };
        services.UpdateTotalPayroll = [this] { UpdateTotalPayroll(true); };
        services.SetRedraw = [this](bool on) { grid().setRedraw(on); };
        services.CheckQuantityPresent = [this](std::int32_t product, std::int32_t depot) { CheckTransferStock(product, depot); };
        // The delivery status belongs to the header's status display: reached by name, nothing
        // while the editor does not carry it.
        services.SetStatusDelivered = [this] {
            if (const rt::Member* m = extraMembers().find("SetStatusDelivered", rt::CallKind::Method)) {
                rt::Args none;
                m->handler(*object(), none);
            }
        };
        services.ApplyDepotTaxFree = [this] { lineLookups_->ApplyDepotTaxFree(); };
        services.GetExtraFieldsCoefficient = [this] { return lineLookups_->GetExtraFieldsCoefficient(); };
        CurrentGridRow row(g);
        // The edit works on the local row and document, which are declared before it and therefore
        // destroyed after it.
        ItemCellEdit edit(*eng, row, doc, cellEdit_, std::move(services));
        edit.ColumnUpdated(key);
        // The copy back happens only when ColumnUpdated returns normally; after an exception
        // SupplierID and ItemsUseInterest are not updated from cellEdit_. A callback that set
        // either member directly during the edit would have its value replaced here.
        SupplierID = cellEdit_.SupplierID;
        ItemsUseInterest = cellEdit_.UseInterest;
    } catch (const std::exception& e) {
        // The edit can switch painting off through the SetRedraw callback and then throw, so it is
        // switched on again before the message is shown. The exception ends here and does not
        // reach the caller of the event.
        grid().setRedraw(true);
        ui::tellFailure(rt::describe(e), "jgdItems_ColumnUpdated");
    }
}

}  // namespace editor
