// A contract product billed for one recipe product, a row of pxqRecetaProductoReceta: the
// quantity, unit and product billed and the text the contract line gives it (its alias, else its
// description). Value by position 1 to 6 or exact column name; Save adds or updates the own row
// and keeps the key; Load and Delete touch the own row only.
#pragma once

#include <cstdint>
#include <string>

#include "model/KeyedRecordOf.h"

namespace generation {

class pxqRecetaProductoReceta : public model::KeyedRecordOf<pxqRecetaProductoReceta> {
public:
    static constexpr const char* kTable = "pxqRecetaProductoReceta";
    static constexpr const char* kKeyColumn = "RecetaProductoRecetaID";

    std::int32_t RecetaProductoRecetaID = 0;
    std::int32_t RecetaProductoID = 0;
    double Cantidad = 0;
    std::string Unidad;
    std::int32_t ProductID = 0;
    std::string Description;
    static constexpr auto kKey = &pxqRecetaProductoReceta::RecetaProductoRecetaID;

    static const model::Columns<pxqRecetaProductoReceta>& columns();
    std::string className() const override { return "pxqRecetaProductoReceta"; }
};

}  // namespace generation
