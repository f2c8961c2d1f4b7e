// One compounded product of a recipe, a row of pxqRecetaProducto, with in memory its ingredients
// and the contract products billed for it (each list made empty on first use). Value by position
// 1 to 11 or exact column name (an empty text reads Null); Save adds or updates the own row and
// keeps the key; Load and Delete touch the own row only, never the ingredients or billed products.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "generation/pxqRecetaProductoInsumos.h"
#include "generation/pxqRecetaProductoRecetas.h"
#include "model/KeyedRecordOf.h"

namespace generation {

class pxqRecetaProducto : public model::KeyedRecordOf<pxqRecetaProducto> {
public:
    static constexpr const char* kTable = "pxqRecetaProducto";
    static constexpr const char* kKeyColumn = "RecetaProductoID";

    std::int32_t RecetaProductoID = 0;
    std::int32_t RecetaID = 0;
    std::string ProductoReceta;
    std::string ElaboradoPor;
    std::string FormaFarmaceutica;
    std::string ViaAdministracion;
    std::string IndicacionesEspeciales;
    std::int16_t FormatoEtiqueta = 0;  // item data of a 'PXQRecetaEtiqueta' entry
    rt::Variant Caducidad;
    std::string ContenidoEtiqueta;
    std::string Envase;
    static constexpr auto kKey = &pxqRecetaProducto::RecetaProductoID;

    // The ingredients and the billed contract products, made empty on first use.
    std::shared_ptr<generation::pxqRecetaProductoInsumos> pxqRecetaProductoInsumos();
    std::shared_ptr<generation::pxqRecetaProductoRecetas> pxqRecetaProductoRecetas();

    static const model::Columns<pxqRecetaProducto>& columns();
    std::string className() const override { return "pxqRecetaProducto"; }

private:
    std::shared_ptr<generation::pxqRecetaProductoInsumos> insumos_;
    std::shared_ptr<generation::pxqRecetaProductoRecetas> recetas_;
};

}  // namespace generation
