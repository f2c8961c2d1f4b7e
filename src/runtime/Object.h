// Late-bound objects: each class lists its public members in slot order in a member table
// (name, kind, handler); callers reach them by name, without regard to case.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "runtime/Variant.h"

namespace rt {

enum class CallKind { Get, Let, Set, Method };

using Args = std::vector<Variant>;
class Object;
// A member handler receives the object and the arguments; it may write back into args
// (by-reference parameters) and returns the result (Empty for a Sub or a Let/Set).
//
// A callable that copies as plain bytes and fits (a member pointer and a count, as the member
// helpers make) is kept in place; any other is shared between copies. The compiler makes one small
// function per kind of callable, where a std::function makes it a manager with copy, move and
// destroy paths for every member of every class. Calling an empty handler throws
// std::bad_function_call, as calling an empty std::function does.
class Handler {
public:
    Handler() = default;
    Handler(std::nullptr_t) {}
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Handler> &&
                                                std::is_invocable_r_v<Variant, const std::decay_t<F>&, Object&, Args&>>>
    Handler(F&& f) {
        using Fn = std::decay_t<F>;
        if constexpr (std::is_trivially_copyable_v<Fn> && sizeof(Fn) <= sizeof(Local) &&
                      alignof(Fn) <= alignof(Local)) {
            ::new (static_cast<void*>(&local_)) Fn(std::forward<F>(f));
            call_ = &callLocal<Fn>;
        } else {
            shared_ = std::make_shared<const Fn>(std::forward<F>(f));
            call_ = &callShared<Fn>;
        }
    }
    // No move of its own: a moved-from handler stays callable, as the copy it is.
    Handler(const Handler&) = default;
    Handler& operator=(const Handler&) = default;
    ~Handler() = default;

    Variant operator()(Object& self, Args& args) const {
        if (!call_) throw std::bad_function_call();
        return call_(*this, self, args);
    }
    explicit operator bool() const noexcept { return call_ != nullptr; }

private:
    template <class Fn>
    static Variant callLocal(const Handler& h, Object& self, Args& args) {
        return (*std::launder(reinterpret_cast<const Fn*>(&h.local_)))(self, args);
    }
    template <class Fn>
    static Variant callShared(const Handler& h, Object& self, Args& args) {
        return (*static_cast<const Fn*>(h.shared_.get()))(self, args);
    }
    struct alignas(alignof(std::max_align_t)) Local {
        unsigned char bytes[32];
    };
    Variant (*call_)(const Handler&, Object&, Args&) = nullptr;
    Local local_{};
    std::shared_ptr<const void> shared_;
};

// For a Let or Set the value is the last argument, after any index arguments.
struct Member {
    std::string name;
    CallKind kind;
    Handler handler;
};

// Several members declared together (a property's Get and Let), so that one line of a member
// table may stand for more than one slot. See MemberHelpers.h.
struct MemberGroup {
    MemberGroup(Member m) { members.push_back(std::move(m)); }
    MemberGroup(std::vector<Member> ms) : members(std::move(ms)) {}
    std::vector<Member> members;
};

// The members of one class, in slot order. Lookup by name ignores case. Declaring the same
// name and kind twice throws std::logic_error.
class MemberTable {
public:
    MemberTable() = default;
    MemberTable(std::initializer_list<Member> members);
    MemberTable(std::initializer_list<MemberGroup> groups);
    void add(Member m);
    const Member* find(std::string_view name, CallKind kind) const;
    const std::vector<Member>& members() const noexcept { return members_; }

private:
    std::vector<Member> members_;
    std::unordered_map<std::string, std::size_t> index_;  // folded name + kind -> slot
};

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object();
    // The class name as the language's TypeName() reports it ("clsDocument").
    virtual std::string className() const = 0;
    // Calls a member by name. Raises 438 when the class has no such member of that kind.
    // A Get that finds no property falls back to a method of that name, and the reverse,
    // as a late-bound caller expects.
    virtual Variant invoke(std::string_view name, CallKind kind, Args& args);
    // The member table; an object without late-bound members returns an empty table.
    virtual const MemberTable& memberTable() const;
};

// Late-bound helpers over a Variant that should hold an object: 91 when it holds Nothing or
// no object at all. Errors a handler raises pass through unchanged.
Variant callMethod(const Variant& target, std::string_view name, Args& args);
Variant callMethod(const Variant& target, std::string_view name, std::initializer_list<Variant> args = {});
Variant getProperty(const Variant& target, std::string_view name, std::initializer_list<Variant> args = {});
void letProperty(const Variant& target, std::string_view name, const Variant& value);
void letProperty(const Variant& target, std::string_view name, std::initializer_list<Variant> index,
                 const Variant& value);
void setProperty(const Variant& target, std::string_view name, const Variant& object);

// The value a caller passes for an omitted optional argument (IsMissing is true).
constexpr std::int32_t kParamNotFound = -2147352572;  // 0x80020004
inline Variant missingArgument() noexcept { return Variant::error(kParamNotFound); }

// For Each over a late-bound value: the elements of an array, or the items an object hands out
// through its "_NewEnum" member (or "NewEnum"), which returns them as an array. Nothing and
// values that are neither raise 91; an object without either member raises 438.
VariantArray enumerate(const Variant& target);

// The result of a late-bound call as a host sees it: success, or an error number and text.
struct CallResult {
    bool ok = true;
    Variant value;
    std::int32_t errorNumber = 0;
    std::string errorDescription;
    std::string errorSource;  // the error's source, else the class name of the target
};
// Calls a member and turns any error into a failed call instead of an exception: an rt::Error
// keeps its number and description; any other exception becomes 440 "Automation error" with its
// what() text as the description. args receives by-reference results as with invoke.
CallResult tryInvoke(const Variant& target, std::string_view name, CallKind kind, Args& args) noexcept;

}  // namespace rt
