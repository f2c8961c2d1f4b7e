// Whether a late-bound object answers a member, for objects whose members go beyond their member
// table (the window's panels), as the side that knows them answers it.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/Variant.h"

namespace document {

class MemberProbeService {
public:
    virtual ~MemberProbeService() = default;
    // True or false for an object the probe knows; nothing for any other object.
    virtual std::optional<bool> AnswersMember(const rt::ObjectRef& object, std::string_view member) = 0;
};

}  // namespace document
