/*
 * Decides which columns of the items grid, and which related controls, are visible. applyItemRule
 * handles one parameter row at a time, and closeItemColumns then settles the columns that depend
 * on the document, the database or several rules together. ParameterState links the two: the
 * ItemTaxTypeID rule writes Taxes and the closing steps read it, so closing belongs after the rows
 * have been applied.
 */
#include "editor/ItemColumnRules.h"

#include "editor/ItemExtraColumns.h"
#include "model/DocumentKinds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/Values.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace editor {

namespace {

// Shows or hides a column the grid may not have: a key that names no column changes nothing.
void showColumn(ItemGridColumns& columns, std::string_view key, bool visible) {
    if (ItemGridColumn* col = columns.find(key)) col->Visible = visible;
}

void showControls(EditorControls& c, std::initializer_list<const char*> names, bool visible) {
    for (const char* n : names) c.show(n, visible);
}

// The special rule of a key (exact match); nothing for a key without one.
void applySpecialRule(ItemGridColumns& columns, EditorControls& c, const std::string& key, bool on,
                      const ItemGridContext& ctx, ParameterState& state) {
    // These comparisons respect letter case, while applyItemRule compares its own special names in
    // lower case.
    if (key == "ItemAmountWithTax") {
        columns.show("AmountWithTax", on);
    } else if (key == "ItemCostPrice") {
        columns.show("TotalCost", on);
        showControls(c, {"lblCost(0)", "lblCost(1)"}, on);
    } else if (key == "ItemDiscountPerc") {
        state.LineDiscount = on;
    } else if (key == "ItemQuantity") {
        showControls(c, {"lblVolume(0)", "lblVolume(1)", "lblUnits(0)", "lblUnits(1)"}, on);
    } else if (key == "ItemTaxTypeID") {
        // One result serves the labels and the state, so the tax columns settled at closing agree
        // with the tax labels shown here.
        const bool taxes = on && !ctx.NF;
        showControls(c, {"lblLabelTax", "lblTax", "imgTax"}, taxes);
        state.Taxes = taxes;
    } else if (key == "ItemRack") {
        columns.show("Rack", on);
    } else if (key == "ItemLot") {
        columns.show("Lot", on && ctx.UseLot);
        columns.show("ExpirationDate", on && ctx.UseLot);
    } else if (key == "ItemSerialNumber") {
        columns.show("SerialNumber", on && ctx.UseSerialNumber);
    } else if (key == "ItemExpenseTypeID") {
        columns.show("DeductiblePerc", on);
        columns.show("ExpenseName", on);
    } else if (key == "ItemRecoveringDate") {
        columns.show("RecoveringDate", on && ctx.UseConsignation);
    } else if (key == "ItemIsConsigned") {
        columns.show("IsConsigned", on && ctx.UseConsignation);
    } else if (key == "ItemUnit") {
        columns.show("Unit", on && ctx.UseProductUnit);
    } else if (key == "ItemIEPS") {
        columns.show("IEPSPerc", on);
    }
}

bool nonZero(const rt::Variant& v) { return engine::toNumber(engine::getValue(v)) != 0; }

void showMatrixColumn(ItemGridColumns& columns, engine::DataLayer& db, int n) {
    const std::string id = "MatrixID" + std::to_string(n);
    // The check comes first because the criteria below names the field. Where orgProduct lacks it,
    // the column keeps its visibility.
    if (!engine::FieldExistsInTable(db, id, "orgProduct")) return;
    // Appending '' turns a Null into text, which val can read as 0; the column shows when some
    // product not deleted has a value above 0.
    const rt::Variant found =
        engine::Dlookupvalue(db, "ProductID", "orgProduct", "DeletedOn is Null AND val(" + id + " & '') > 0");
    columns.show("MatrixKey" + std::to_string(n), engine::toNumber(engine::getValue(found)) > 0);
}

}  // namespace

void applyItemRule(ItemGridColumns& columns, EditorControls& c, const ParameterRow& row, bool on,
                   const ItemGridContext& ctx, ParameterState& state) {
    const std::string& key = row.ParameterKey;
    // This key is handled apart because its column is called DateItem, not Date as the cut below
    // would give.
    if (rt::LCase(key) == "itemdate") {
        columns.show("DateItem", on);
    } else {
        // Cutting the first four characters gives the column: "ItemQuantity" becomes "Quantity".
        // The length test keeps substr from throwing on a shorter key.
        const std::string rest = key.size() > 4 ? key.substr(4) : std::string();
        if (rt::LCase(rest) == "expensetypeid") {
            // The id column stays hidden even when the parameter is on; the special rule shows
            // ExpenseName in its place.
            showColumn(columns, "ExpenseTypeID", false);
        } else if (rt::LCase(rest) == "supplierbusinessentityid") {
            showColumn(columns, "SupplierBusinessEntityID", false);
            showColumn(columns, "SupplierName", on);
        } else {
            showColumn(columns, rest, on);
        }
    }
    // This runs last so that it can narrow the general rule: "ItemLot" first shows Lot when on,
    // and then hides it again if the document does not use lots.
    applySpecialRule(columns, c, key, on, ctx, state);
}

void closeItemColumns(ItemGridColumns& columns, const ItemGridContext& ctx, engine::DataLayer& db,
                      const ParameterState& state, const std::function<void(const std::string&)>& report) {
    // Each closing step has its own try, so a failing lookup is reported and the steps after it
    // still run.
    const auto step = [&](auto&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            if (report) report(rt::describe(e));
        }
    };
    step([&] { columns.show("ProductImportID", false); });
    step(
        [&] { columns.show("Pedimento", ctx.DocumentTypeID == model::DocKind::CustomsEntry && ctx.UseProductImport); });
    step([&] { showMatrixColumn(columns, db, 1); });
    step([&] { showMatrixColumn(columns, db, 2); });
    step([&] {
        // The current visibility is part of the condition, so this step can hide a tax column but
        // never show one.
        columns.show("TaxPerc", columns.visible("TaxPerc") && !ctx.NF);
        columns.show("TaxTypeID", columns.visible("TaxTypeID") && !ctx.NF);
    });
    step([&] {
        if (columns.visible("Description"))
            AutoSizeGridColumn(columns, "Description", ctx.GridWidth);
        else if (columns.visible("ExpenseTypeID"))
            AutoSizeGridColumn(columns, "ExpenseTypeID", ctx.GridWidth);
    });
    // Starts false and stays so if the lookup throws, which leaves IEPSAmount hidden in the next
    // step.
    bool contributor = false;
    step([&] {
        contributor = nonZero(engine::Dlookupvalue(db, "ContribuyenteIEPS", "orgBusinessEntity", "BusinessEntityID=?",
                                                   {rt::Variant(ctx.OwnedBusinessEntityID)})) &&
                      ctx.DocRecipient == model::Recipient::Supplier;
    });
    step([&] {
        columns.show("IEPSAmount", state.Taxes && contributor);
        columns.show("IVABase", state.Taxes && ctx.DocRecipient == model::Recipient::Supplier);
    });
    step([&] {
        // Has the last word over the ItemIEPS rule: the column needs taxes and a stored line of
        // this document, not deleted, with a rate above 0. Without taxes the lookup is not run.
        columns.show("IEPSPerc",
                     state.Taxes && nonZero(engine::Dlookupvalue(db, "IEPSperc", "docDocumentItem",
                                                                 "IEPSperc > 0 AND DeletedOn is Null AND DocumentID=?",
                                                                 {rt::Variant(ctx.ID)})));
    });
}

}  // namespace editor
