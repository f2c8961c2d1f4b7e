/*
 * Binds the product row's eleven columns, by position and name, to the record's fields, and
 * creates the two child lists on demand. Both lists live in memory beside the row and have no
 * column here.
 */
#include "generation/pxqRecetaProducto.h"

namespace generation {

const model::Columns<pxqRecetaProducto>& pxqRecetaProducto::columns() {
    using C = pxqRecetaProducto;
    static const model::Columns<C> cols{
        {1, "RecetaProductoID", &C::RecetaProductoID},
        {2, "RecetaID", &C::RecetaID},
        {3, "ProductoReceta", &C::ProductoReceta},
        {4, "ElaboradoPor", &C::ElaboradoPor},
        {5, "FormaFarmaceutica", &C::FormaFarmaceutica},
        {6, "ViaAdministracion", &C::ViaAdministracion},
        {7, "IndicacionesEspeciales", &C::IndicacionesEspeciales},
        {8, "FormatoEtiqueta", &C::FormatoEtiqueta},
        {9, "Caducidad", &C::Caducidad},
        {10, "ContenidoEtiqueta", &C::ContenidoEtiqueta},
        {11, "Envase", &C::Envase},
    };
    return cols;
}

// Creates the list once and shares it: later calls return the same object, so lines added through
// one pointer are seen through the next.
std::shared_ptr<generation::pxqRecetaProductoInsumos> pxqRecetaProducto::pxqRecetaProductoInsumos() {
    if (!insumos_) insumos_ = std::make_shared<generation::pxqRecetaProductoInsumos>();
    return insumos_;
}

std::shared_ptr<generation::pxqRecetaProductoRecetas> pxqRecetaProducto::pxqRecetaProductoRecetas() {
    if (!recetas_) recetas_ = std::make_shared<generation::pxqRecetaProductoRecetas>();
    return recetas_;
}

}  // namespace generation
