// What an installation still has to set up before the stamping library can reach a provider.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace fiscora {

// Empty when stamping is set up; otherwise one Spanish sentence naming the missing setting.
std::string stampingSetupProblem(engine::Engine& eng);

}  // namespace fiscora
