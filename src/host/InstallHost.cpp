#include "InstallHost.h"

#include "ExecuteFunction.h"
#include "ModuleState.h"

namespace document {

void installHost() {
    installCommandDispatcher();
    installHTMLReport();
}

}  // namespace document
