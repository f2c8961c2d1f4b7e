// The command dispatcher, as clsMain and the document window's ribbon reach it.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

namespace document {

class CommandDispatchService {
public:
    virtual ~CommandDispatchService() = default;
    // Runs the command for the window (or Nothing) in module ModuleID. The name is compared
    // without regard to case; a name it does not know is ignored.
    virtual void ExecuteFunction(const rt::ObjectRef& form, const std::string& FunctionName, std::int32_t ModuleID) = 0;
};

}  // namespace document
