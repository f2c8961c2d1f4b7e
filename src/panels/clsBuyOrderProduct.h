// One row of the buy order panel: a component of the open document's products that still has a
// quantity to buy, with the supplier to buy it from. Value reaches the nine columns by position
// (1 to 9) or by their exact names; any other index is ignored on writing and reads empty.
// Save, Load and Delete work on the BuyOrderProduct table by ProductID (a table without a key of
// its own: Save updates the product's row, or adds a row when ProductID is 0 or less).
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace panels {

class clsBuyOrderProduct : public model::RecordOf<clsBuyOrderProduct> {
public:
    std::int32_t ProductID = 0;
    std::string Description;
    double Required = 0;                // "Solicitado"
    double Existence = 0;               // "Existencia"
    double Requested = 0;               // "Pedido"
    std::int32_t BusinessEntityID = 0;  // the supplier, "Proveedor"
    double Balance = 0;                 // the quantity to order, "Solicitar"
    std::string ProductKey;
    std::int32_t TaxTypeID = 0;

    // Writes every column but ProductID into the product's row (a product without a row fails),
    // or into a new row when ProductID is 0 or less; one unit.
    void Save();
    // Reads the product's row (nothing for 0 or less; no row leaves the fields as they are).
    void Load();
    // Removes the product's rows.
    void Delete();

    static const model::Columns<clsBuyOrderProduct>& columns();
    std::string className() const override { return "clsBuyOrderProduct"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace panels
