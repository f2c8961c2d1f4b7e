// The document window, as clsMain opens and counts it.
#pragma once

#include <cstdint>

#include "runtime/Variant.h"

namespace document {

class clsMain;

class DocumentWindowService {
public:
    virtual ~DocumentWindowService() = default;
    // Opens or reuses a window for the instance and returns it (it becomes the instance's
    // CurrentForm). DefaultTab may be a missing argument.
    virtual rt::ObjectRef OpenForm(clsMain& host, std::int32_t ID, const rt::Variant& DefaultTab, bool Modal,
                                   std::int32_t frmhWnd) = 0;
    // Opens a new window as a copy of record ID and returns it.
    virtual rt::ObjectRef OpenNewFormBasedOn(clsMain& host, std::int32_t ID) = 0;
    // Number of the library's loaded windows of every kind.
    virtual std::int16_t NbrFormsOpened() = 0;
};

}  // namespace document
