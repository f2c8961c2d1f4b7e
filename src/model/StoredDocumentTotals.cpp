/*
 * Recomputes a stored document's taxes by loading it with its lines, copying them into a
 * TotalsCalculator and saving the result. The order matters: the module's extra fields must be
 * known before the lines load, and the calculator needs its header values and items before it
 * calculates. The two tax totals of the document row are written last, from the calculator's
 * results.
 */
#include "model/StoredDocumentTotals.h"

#include <string>

#include "model/DocumentItemExtraFields.h"
#include "model/EngineAccess.h"
#include "model/RecordColumns.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsExtraField.h"
#include "model/clsExtraFields.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"

namespace model {

void fillCalculatorItem(TotalsCalculatorItem& item, clsDocumentItem& line) {
    item.DocumentItemID = line.DocumentItemID;
    item.Quantity = line.Quantity;
    item.UnitPrice = line.UnitPrice;
    item.ApplyGlobalDiscount = line.ApplyGlobalDiscount;
    item.ProductID = line.ProductID;
    item.DiscountPerc = line.DiscountPerc;
    item.TaxTypeID = line.TaxTypeID;
    item.CostPrice = line.CostPrice;
    item.IEPSAmount = line.IEPSAmount;
    item.IEPSPerc = line.IEPSPerc;
    // The coefficient worked out is also kept on the line, so this call can change the line it
    // reads from.
    if (line.CoefUnit == 0) line.assign(line.CoefUnit, line.GetCoefUnit());
    item.CoefUnit = line.CoefUnit;
    item.ExtraFieldsCoefficient = extraFieldsCoefficient(line);
}

double extraFieldsCoefficient(const clsDocumentItem& line) {
    // Starts at 1, so fields that do not multiply leave the amount alone. Multiplying fields of 2
    // and 3 give 6; one empty field makes the whole product 0.
    double coefficient = 1;
    if (line.ModuleID() == 0) return coefficient;
    for (const auto& field : *DocumentItemExtraFields::forModule(line.ModuleID()))
        if (field->MutiplyCoef) coefficient *= engine::toNumber(engine::getValue(line.extraSlot(field->ColIndex)));
    return coefficient;
}

void storeDocumentTotals(std::int32_t DocumentID) {
    if (DocumentID <= 0) return;
    auto& db = currentEngine().db();
    clsDocument doc;
    // Load takes no argument, so the ID has to be set on the object first.
    doc.DocumentID = DocumentID;
    // The lines read their module's extra fields, whose multiplying ones are a factor of their
    // amounts.
    const std::int32_t moduleID =
        engine::toId(db.DLookup("ModuleID", "docDocument", "DocumentID=?", {rt::Variant(DocumentID)}));
    // Loads the definitions just when none are held for this module, so repeated calls reuse them.
    if (moduleID != 0 && DocumentItemExtraFields::forModule(moduleID)->Count() == 0)
        DocumentItemExtraFields::load(moduleID);
    doc.DocumentItems()->setModuleID(moduleID);
    doc.Load();
    const std::string version =
        engine::textOf(db.DLookup("Anexo20Ver", "docDocumentCFD", "DocumentID=?", {rt::Variant(DocumentID)}));

    TotalsCalculator calc;
    calc.BusinessEntityID = doc.BusinessEntityID;
    calc.DiscountGlobalPerc = doc.DiscountGlobalPerc;
    calc.CurrencyID = doc.CurrencyID;
    calc.SetDocument(version, doc.DocRecipientID, DocumentID);
    for (const auto& linePtr : *doc.DocumentItems()) {
        clsDocumentItem& line = *linePtr;
        fillCalculatorItem(calc.Items().Add("ID" + std::to_string(line.DocumentItemID)), line);
    }
    calc.Calculate(true);
    // Saves what Calculate has just worked out, so it cannot come earlier.
    calc.Save();
    db.ExecuteNonQuery("UPDATE docDocument SET TotalTax=?, TotalRetention=? WHERE DocumentID=?",
                       {rt::Variant(storedAmount(calc.TotalTax)),
                        rt::Variant(storedAmount(calc.RetentionDetails().Total)), rt::Variant(DocumentID)});
}

}  // namespace model
