// The values of one call bound to a statement's "?" placeholders, seen where the caller holds
// them: a Params, or a braced list written at the call ({id}, {a, b}), which then lives on the
// caller's stack for the call and needs no vector. Neither is copied; nothing keeps the view
// after the call. Only ever a parameter: a view of a braced list kept in a variable outlives the
// list's values.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "runtime/Variant.h"

namespace engine {

class ParamValues {
public:
    ParamValues() noexcept = default;
    // Implicit: every call that took a Params takes it as it is.
    ParamValues(const std::vector<rt::Variant>& values) noexcept : data_(values.data()), size_(values.size()) {}
    // The list's values live until the end of the call's full expression, as long as the view is
    // used (GCC warns of the view kept past it, which a parameter never is).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winit-list-lifetime"
#endif
    ParamValues(std::initializer_list<rt::Variant> values) noexcept : data_(values.begin()), size_(values.size()) {}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    ParamValues(const rt::Variant* values, std::size_t size) noexcept : data_(values), size_(size) {}

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const rt::Variant* data() const noexcept { return data_; }
    const rt::Variant* begin() const noexcept { return data_; }
    const rt::Variant* end() const noexcept { return data_ + size_; }
    const rt::Variant& operator[](std::size_t i) const noexcept { return data_[i]; }

private:
    const rt::Variant* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace engine
