// The recipe capture window as the host's OpenForm opens it for a new record of a recipe module.
#pragma once

#include <cstdint>

namespace generation {

class RecipeWindowService {
public:
    virtual ~RecipeWindowService() = default;
    // Shows the capture window modally for a new recipe. The module whose list shows the saved
    // recipe, 0 when the window was left without saving.
    virtual std::int32_t CaptureRecipe() = 0;
};

}  // namespace generation
