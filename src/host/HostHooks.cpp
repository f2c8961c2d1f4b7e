#include "HostHooks.h"

#include <utility>

#include "platform/ui/MessageService.h"

namespace document {

namespace {

CommandDispatcher& dispatcherSlot() {
    static CommandDispatcher d;
    return d;
}

}  // namespace

CommandDispatcher setCommandDispatcher(CommandDispatcher dispatcher) {
    return std::exchange(dispatcherSlot(), std::move(dispatcher));
}

void dispatchCommand(const rt::ObjectRef& form, const std::string& FunctionName, std::int32_t ModuleID) {
    // Copied, so that a dispatcher that replaces itself while it runs stays alive.
    CommandDispatcher d = dispatcherSlot();
    if (d) d(form, FunctionName, ModuleID);
}

DocumentWindowHooks& documentWindowHooks() {
    static DocumentWindowHooks hooks;
    return hooks;
}

void tellNotAvailable() { ui::showInfo(kNotAvailableText, kNotAvailableTitle); }

}  // namespace document
