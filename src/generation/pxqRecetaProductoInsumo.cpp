/*
 * Ties the ingredient row's seven columns, by position and name, to the record's fields; Caducidad
 * has its own rule, so that a lot without expiry is stored as Null.
 */
#include "generation/pxqRecetaProductoInsumo.h"

namespace generation {

const model::Columns<pxqRecetaProductoInsumo>& pxqRecetaProductoInsumo::columns() {
    using C = pxqRecetaProductoInsumo;
    static const model::Columns<C> cols{
        {1, "RecetaProductoInsumoID", &C::RecetaProductoInsumoID},
        {2, "RecetaProductoID", &C::RecetaProductoID},
        {3, "Cantidad", &C::Cantidad},
        {4, "Unidad", &C::Unidad},
        {5, "ProductID", &C::ProductID},
        {6, "Lote", &C::Lote},
        {7, "Caducidad", &C::Caducidad, model::Rule::NullWhenBlank},
    };
    return cols;
}

}  // namespace generation
