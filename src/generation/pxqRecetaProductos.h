// The compounded products of one recipe; Load appends the rows of a RecetaID.
#pragma once

#include "generation/RecipeRecordList.h"
#include "generation/pxqRecetaProducto.h"

namespace generation {

class pxqRecetaProductos : public RecipeRecordList<pxqRecetaProducto> {
public:
    pxqRecetaProductos() : RecipeRecordList("RecetaID") {}

    std::string className() const override { return "pxqRecetaProductos"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace generation
