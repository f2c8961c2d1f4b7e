// What an installation still has to set up before the stamping library can reach a provider.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace fiscora {

// What the provider's missing address is told as, to the user and in a document's stamping error.
extern const char* const kMissingProviderAddress;

// Empty when stamping is set up; otherwise one Spanish sentence naming the missing setting, or the
// company's CSD file or issued-XML folder that is recorded but not found on this computer, and the
// `suite setting` command that sets it.
std::string stampingSetupProblem(engine::Engine& eng);

}  // namespace fiscora
