// The addenda check and preview of a document window, as the commands call them.
#pragma once

#include "runtime/Variant.h"

namespace cfdi {

class AddendaService {
public:
    virtual ~AddendaService() = default;
    // True when every mandatory addenda field of the window's document is filled (it lists the
    // empty ones to the user).
    virtual bool WarnAddendaMandatoryFieldsNotOK(const rt::ObjectRef& window) = 0;
    // Shows the addenda of the window's document.
    virtual void AddendaPreview(const rt::ObjectRef& window) = 0;
};

}  // namespace cfdi
