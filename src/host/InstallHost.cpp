/*
 * Runs the library's two host installers, dispatcher first, report provider second.
 */
#include "host/InstallHost.h"

#include "host/ExecuteFunction.h"
#include "host/ModuleState.h"

namespace document {

void installHost() {
    installCommandDispatcher();
    installHTMLReport();
}

}  // namespace document
