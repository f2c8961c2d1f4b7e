// Owning handles for the mail library's objects, for the office files only (the library's headers
// stay out of every header other layers include).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/office/LibGMime.h"

namespace office {
DOCUMENTS_USE_GMIME
}  // namespace office

namespace office::gm {

struct Unref {
    void operator()(void* object) const noexcept {
        if (object) g_object_unref(object);
    }
};
template <class T>
using Ref = std::unique_ptr<T, Unref>;

// Initialises the library once per process (safe to call from any thread, any number of times).
void ensureInit();

// A message parsed from its text; null when the text is not a message.
Ref<GMimeMessage> parseMessage(std::string_view text);

// The decoded bytes of a part's content.
std::string contentOf(GMimePart* part);

}  // namespace office::gm
