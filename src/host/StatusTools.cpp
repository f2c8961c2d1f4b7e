#include "StatusTools.h"

#include "HostHooks.h"
#include "runtime/Error.h"

namespace document {

void ChangeDocumentStatus(std::int32_t& /*ModuleID*/) { rt::raise(kWindowNotAvailable, "pendiente"); }
void EditAuthorized(std::int16_t /*Level*/) { rt::raise(kWindowNotAvailable, "pendiente"); }
void EditAuthorized2() { EditAuthorized(2); }
void ActivateMultipleDocument() { rt::raise(kWindowNotAvailable, "pendiente"); }

}  // namespace document
