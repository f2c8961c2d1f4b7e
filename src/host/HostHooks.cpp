/*
 * Forwards commands to the dispatcher, looked up on each call so that a later installation counts,
 * and shows the not-available notice.
 */
#include "host/HostHooks.h"

#include "host/CommandDispatchService.h"
#include "model/Services.h"
#include "platform/ui/MessageService.h"

namespace document {

// ModuleID is a copy, so the caller's variable stays unchanged.
void dispatchCommand(const rt::ObjectRef& form, const std::string& FunctionName, std::int32_t ModuleID) {
    if (CommandDispatchService* d = services().get<CommandDispatchService>())
        d->ExecuteFunction(form, FunctionName, ModuleID);
}

void tellNotAvailable() { ui::showInfo(kNotAvailableText, kNotAvailableTitle); }

}  // namespace document
