#include "InstallHost.h"

#include "ExecuteFunction.h"

namespace document {

void installHost() { installCommandDispatcher(); }

}  // namespace document
