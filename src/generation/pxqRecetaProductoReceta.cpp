#include "generation/pxqRecetaProductoReceta.h"

namespace generation {

const model::Columns<pxqRecetaProductoReceta>& pxqRecetaProductoReceta::columns() {
    using C = pxqRecetaProductoReceta;
    static const model::Columns<C> cols{
        {1, "RecetaProductoRecetaID", &C::RecetaProductoRecetaID},
        {2, "RecetaProductoID", &C::RecetaProductoID},
        {3, "Cantidad", &C::Cantidad},
        {4, "Unidad", &C::Unidad},
        {5, "ProductID", &C::ProductID},
        // The billed text reads back as held, the empty text included.
        {6, "Description", &C::Description, model::Rule::TextKeepEmpty},
    };
    return cols;
}

}  // namespace generation
