// A test database with a few more tax types (an IEPS quota, an IEPS without IVA, IVA at 8 %),
// the company as business entity 1, a customer who breaks IEPS out (business entity 50), and
// builders of stored documents and lines.
#pragma once

#include <string>

#include "ModelFixture.h"
#include "runtime/Variant.h"
#include "support/OwnCompany.h"

// Prepares the database the tax tests work on and fills it through plain SQL. SetUp runs the base
// fixture first, since the company, the extra taxes and the decimal settings all need its database
// and engine; a derived fixture with its own SetUp has to call this one before anything else. The
// builders only insert rows and work out no tax: a test stores a document, adds lines or tax lines
// under the same DocumentID, and then runs the model on them.
class TaxDb : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        workForCompany(*eng);
        exec(
            "INSERT INTO engTaxItem (TaxItemID, TaxID, TaxName, TaxPerc, TaxAmount, Retention, IVASobreIEPS, "
            "RegionalTaxID, ShowTaxID) VALUES (10, 3, 'IEPS Cuota 1.5', 0, 1.5, 0, 0, 0, 1), "
            "(11, 2, 'IVA 8%', 8, 0, 0, 0, 0, 0)");
        exec(
            "INSERT INTO engTaxType (TaxTypeID, TaxTypeName) VALUES (20, 'IEPS Cuota'), (21, 'IEPS 8% sin IVA'), "
            "(22, 'IVA 8%')");
        // Tax items 1 and 7 are not inserted above, so the base data must already hold them. Type
        // 20 joins IVA 16 % to the quota: 10 units at 10 give 16 + 15 = 31 of tax.
        exec(
            "INSERT INTO engTaxTypeItem (TaxTypeID, TaxItemID, TaxPerc) VALUES (20, 1, 16), (20, 10, 0), "
            "(21, 7, 8), (22, 11, 8)");
        exec("INSERT INTO orgCustomer (OwnedBusinessEntityID, BusinessEntityID, DesglosarIEPS) VALUES (1, 50, -1)");
        setDefault("NumDecimalesMoneda", "2");
        setDefault("NumDecimalesPUnitario", "6");
        setDefault("NumDecimalesConceptos", "6");
    }

    // Deletes before inserting, so a key keeps a single row and a test may change a setting
    // several times.
    void setDefault(const std::string& key, const std::string& value) {
        exec("DELETE FROM engParameter WHERE [Key] = ?", {rt::Variant(key)});
        exec("INSERT INTO engParameter ([Key], Value) VALUES (?, ?)", {rt::Variant(key), rt::Variant(value)});
    }

    // The discount is a fraction, 0.05 for 5 %, unlike the catalogue's rates, which are
    // percentages.
    void storeDocument(std::int32_t id, std::int32_t businessEntityID, double discountGlobal,
                       const rt::Variant& currencyID = rt::Variant(std::int32_t{3})) {
        exec(
            "INSERT INTO docDocument (DocumentID, OwnedBusinessEntityID, BusinessEntityID, CurrencyID, "
            "DiscountGlobalPerc) VALUES (?, 1, ?, ?, ?)",
            {rt::Variant(id), rt::Variant(businessEntityID), currencyID, rt::Variant(discountGlobal)});
    }

public:
    // Public because helpers outside the fixture build lines too. The coefficient is a Variant so
    // that a line can be stored with a null one.
    struct StoredLine {
        double quantity = 1;
        double unitPrice = 0;
        std::int16_t taxTypeID = 16;
        double discountPerc = 0;
        bool applyGlobalDiscount = false;
        rt::Variant coefUnit = rt::Variant(1.0);
        std::int32_t productID = 1;
    };

protected:
    // Total is stored before any discount and unrounded: 2 x 50 is 100 even with discountPerc 0.1.
    // A deleted line is still a row, marked by its DeletedOn date.
    void storeLine(std::int32_t documentID, std::int32_t lineID, std::int16_t lineNumber, const StoredLine& l,
                   bool deleted = false) {
        exec(
            "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, ProductID, Quantity, UnitPrice, "
            "Total, DiscountPerc, ApplyGlobalDiscount, TaxTypeID, CoefUnit, DeletedOn) VALUES (?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?)",
            {rt::Variant(lineID), rt::Variant(documentID), rt::Variant(lineNumber), rt::Variant(l.productID),
             rt::Variant(l.quantity), rt::Variant(l.unitPrice), rt::Variant(l.quantity * l.unitPrice),
             rt::Variant(l.discountPerc), rt::Variant(std::int32_t{l.applyGlobalDiscount ? -1 : 0}),
             rt::Variant(l.taxTypeID), l.coefUnit, deleted ? rt::Variant("2026-01-01 00:00:00") : rt::Variant::null()});
    }

    // Withheld amounts are stored positive and told apart by the flag, -1 for true.
    void storeTaxLine(std::int32_t documentID, const std::string& name, double amount, bool retention,
                      std::int16_t region) {
        exec(
            "INSERT INTO docDocumentTaxDetail (DocumentID, TaxName, Amount, Retention, RegionalTaxID) VALUES (?, ?, "
            "?, ?, ?)",
            {rt::Variant(documentID), rt::Variant(name), rt::Variant(amount),
             rt::Variant(std::int32_t{retention ? -1 : 0}), rt::Variant(region)});
    }
};
