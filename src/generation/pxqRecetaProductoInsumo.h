// One ingredient of a recipe product: a supply taken from stock with its lot and the lot's expiry,
// a row of pxqRecetaProductoInsumo. Value by position 1 to 7 or exact column name (an empty text
// reads Null); Save adds or updates the own row and keeps the key; Load and Delete touch the own
// row only.
#pragma once

#include <cstdint>
#include <string>

#include "model/KeyedRecordOf.h"

namespace generation {

class pxqRecetaProductoInsumo : public model::KeyedRecordOf<pxqRecetaProductoInsumo> {
public:
    static constexpr const char* kTable = "pxqRecetaProductoInsumo";
    static constexpr const char* kKeyColumn = "RecetaProductoInsumoID";

    std::int32_t RecetaProductoInsumoID = 0;
    std::int32_t RecetaProductoID = 0;
    double Cantidad = 0;
    std::string Unidad;
    std::int32_t ProductID = 0;
    std::string Lote;
    // The lot's expiry as the ingredient list shows it; the empty text when the lot has none
    // (stored as Null).
    rt::Variant Caducidad;
    static constexpr auto kKey = &pxqRecetaProductoInsumo::RecetaProductoInsumoID;

    static const model::Columns<pxqRecetaProductoInsumo>& columns();
    std::string className() const override { return "pxqRecetaProductoInsumo"; }
};

}  // namespace generation
