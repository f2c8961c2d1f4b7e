// The contract products billed for one recipe product; Load appends the rows of a RecetaProductoID.
#pragma once

#include "generation/RecipeRecordList.h"
#include "generation/pxqRecetaProductoReceta.h"

namespace generation {

class pxqRecetaProductoRecetas : public RecipeRecordList<pxqRecetaProductoReceta> {
public:
    pxqRecetaProductoRecetas() : RecipeRecordList("RecetaProductoID") {}

    std::string className() const override { return "pxqRecetaProductoRecetas"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace generation
