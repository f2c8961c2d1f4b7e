// Builders of documents with lines, partners and tax lines over the small test database.
#pragma once

#include <memory>
#include <string>

#include "ModelFixture.h"
#include "model/clsDocument.h"
#include "model/clsDocumentCommissionPartners.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetails.h"

// Builds documents in memory for tests that need lines and taxes without typing out each member. A
// test starts from newDocument, passes the document to addLine and a tax list to addTaxLine, and
// can go on changing the shared object each one returns. No builder calls Save, so storing the
// result is left to the test.
struct LineSpec {
    double total = 0;
    double quantity = 1;
    std::int16_t taxTypeID = 16;
    double discountPerc = 0;
    bool applyGlobalDiscount = false;
    double costPrice = 0;
    std::string description = "Línea";
};

inline std::shared_ptr<model::clsDocumentItem> addLine(model::clsDocument& doc, const LineSpec& s) {
    // "IDNew" makes the list assign a key of its own, so the same text serves for any number of
    // lines.
    std::string key = "IDNew";
    auto line = doc.DocumentItems()->Add(key);
    line->Description = s.description;
    line->Total = s.total;
    line->Quantity = s.quantity;
    // Derived so that price and total agree: a total of 100 for a quantity of 4 gives 25. A
    // quantity of 0 gives a price of 0 and avoids the division.
    line->UnitPrice = s.quantity != 0 ? s.total / s.quantity : 0;
    line->TaxTypeID = s.taxTypeID;
    line->DiscountPerc = s.discountPerc;
    line->ApplyGlobalDiscount = s.applyGlobalDiscount;
    line->CostPrice = s.costPrice;
    return line;
}

inline std::shared_ptr<model::clsDocumentTaxDetail> addTaxLine(model::clsDocumentTaxDetails& list, std::string name,
                                                               std::int32_t taxItemID, double amount, std::string kind,
                                                               bool retention = false, std::int16_t region = 0) {
    std::string key = "IDNew";
    auto t = list.Add(key);
    t->TaxName = std::move(name);
    t->TaxItemID = taxItemID;
    t->Amount = amount;
    t->TaxTypeName = std::move(kind);
    t->Retention = retention;
    t->RegionalTaxID = region;
    return t;
}

inline std::shared_ptr<model::clsDocument> newDocument() {
    auto doc = std::make_shared<model::clsDocument>();
    doc->ModuleID = 0;
    doc->DocumentTypeID = 2;
    // Currency 3 is the peso in the test installation, which goes with the rate of 1 below.
    doc->CurrencyID = 3;
    doc->Rate = 1;
    doc->BusinessEntityID = 1;
    doc->Title = "Venta de prueba";
    return doc;
}
