// The recipes being captured (the capture window holds one); Load appends the stored recipe of
// a RecetaID, Save saves every recipe (each one its own unit: a recipe saved stays when a later
// one fails), RemoveDeleted deletes the recipe rows held.
#pragma once

#include <cstdint>

#include "generation/RecipeRecordList.h"
#include "generation/pxqReceta.h"

namespace generation {

class pxqRecetas : public RecipeRecordList<pxqReceta> {
public:
    pxqRecetas() : RecipeRecordList("RecetaID") {}

    void Save();

    std::string className() const override { return "pxqRecetas"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace generation
