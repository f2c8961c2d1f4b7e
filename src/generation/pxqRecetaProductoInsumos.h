// The ingredients of one recipe product; Load appends the rows of a RecetaProductoID.
#pragma once

#include "generation/RecipeRecordList.h"
#include "generation/pxqRecetaProductoInsumo.h"

namespace generation {

class pxqRecetaProductoInsumos : public RecipeRecordList<pxqRecetaProductoInsumo> {
public:
    pxqRecetaProductoInsumos() : RecipeRecordList("RecetaProductoID") {}

    std::string className() const override { return "pxqRecetaProductoInsumos"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace generation
