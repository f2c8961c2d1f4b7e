// One-line member declarations for late-bound classes. Include this only in the .cpp that
// builds a class's member table:
//
//   const rt::MemberTable& clsThing::memberTable() const {
//       static const rt::MemberTable table{
//           rt::method("Save", &clsThing::Save),                      // Method
//           rt::method("OpenForm", &clsThing::OpenForm, rt::Required{1}),  // trailing optionals
//           rt::property("Name", &clsThing::name, &clsThing::setName),    // Get + Let
//           rt::objectProperty("Engine", &clsThing::engine, &clsThing::setEngine),  // Get + Set
//           rt::field("Bookmark", &clsThing::Bookmark),               // public field
//       };
//       return table;
//   }
//
// Arguments are converted from Variant to the C++ parameter types (std::int32_t, std::int16_t,
// double, bool, std::string, Variant, ObjectRef, std::shared_ptr<T>) with the language's
// conversions; a parameter taken by non-const reference is by-reference: its final value is
// written back into the caller's argument. A member function `Variant f(rt::Args&)` receives the
// arguments as they are. The wrong number of arguments raises 450; an omitted optional argument
// reaches a Variant parameter as missingArgument() and a typed parameter as its zero value.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "runtime/Convert.h"
#include "runtime/Object.h"

namespace rt {

// How many leading arguments of a method are required; the rest are optional.
struct Required {
    std::size_t count = std::numeric_limits<std::size_t>::max();
};

namespace detail {

// Raises 450 unless required <= given <= total; raises 449 when a required argument is missing.
void checkArguments(const Args& args, std::size_t required, std::size_t total);
// The object held by an argument: Nothing gives an empty reference, a non-object raises 13.
ObjectRef objectArgument(const Variant& v);
[[noreturn]] void raiseTypeMismatch();

template <class T>
struct Conv {
    static_assert(sizeof(T) == 0, "this parameter or result type has no Variant conversion");
};
template <>
struct Conv<Variant> {
    static Variant from(const Variant& v) { return v; }
    static Variant to(const Variant& v) { return v; }
};
template <>
struct Conv<bool> {
    static bool from(const Variant& v) { return CBool(v); }
    static Variant to(bool v) { return Variant(v); }
};
template <>
struct Conv<std::int16_t> {
    static std::int16_t from(const Variant& v) { return CInt(v); }
    static Variant to(std::int16_t v) { return Variant(v); }
};
template <>
struct Conv<std::int32_t> {
    static std::int32_t from(const Variant& v) { return CLng(v); }
    static Variant to(std::int32_t v) { return Variant(v); }
};
template <>
struct Conv<double> {
    static double from(const Variant& v) { return CDbl(v); }
    static Variant to(double v) { return Variant(v); }
};
template <>
struct Conv<std::string> {
    static std::string from(const Variant& v) { return CStr(v); }
    static Variant to(std::string v) { return Variant(std::move(v)); }
};
template <class T>
struct Conv<std::shared_ptr<T>> {
    static std::shared_ptr<T> from(const Variant& v) {
        ObjectRef o = objectArgument(v);
        if (!o) return {};
        auto typed = std::dynamic_pointer_cast<T>(o);
        if (!typed) raiseTypeMismatch();
        return typed;
    }
    static Variant to(const std::shared_ptr<T>& v) { return Variant(ObjectRef(v)); }
};

template <class D>
D argumentAt(const Args& args, std::size_t i) {
    if constexpr (std::is_same_v<D, Variant>) {
        return i < args.size() ? args[i] : missingArgument();
    } else {
        if (i >= args.size() || args[i].isMissing()) return D{};
        return Conv<D>::from(args[i]);
    }
}

template <class P, class D>
void writeBack(Args& args, std::size_t i, const D& value) {
    if constexpr (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>) {
        if (i < args.size()) args[i] = Conv<D>::to(value);
    }
}

template <class C, class R, class... P>
struct Signature {
    static constexpr std::size_t arity = sizeof...(P);

    template <class F, std::size_t... I>
    static Variant call(F fn, Object& self, Args& args, std::size_t required, std::index_sequence<I...>) {
        C& obj = static_cast<C&>(self);
        if constexpr (std::is_same_v<std::tuple<P...>, std::tuple<Args&>> && std::is_same_v<R, Variant>) {
            return (obj.*fn)(args);
        } else {
            checkArguments(args, required, sizeof...(P));
            std::tuple<std::decay_t<P>...> locals{argumentAt<std::decay_t<P>>(args, I)...};
            Variant result;
            if constexpr (std::is_void_v<R>)
                (obj.*fn)(std::get<I>(locals)...);
            else
                result = Conv<std::decay_t<R>>::to((obj.*fn)(std::get<I>(locals)...));
            (writeBack<P>(args, I, std::get<I>(locals)), ...);
            return result;
        }
    }

    template <class F>
    static Handler handler(F fn, std::size_t required) {
        if (required > arity) required = arity;
        return [fn, required](Object& self, Args& args) {
            return call(fn, self, args, required, std::index_sequence_for<P...>{});
        };
    }
};

template <class F>
struct MemberFn;
template <class C, class R, class... P>
struct MemberFn<R (C::*)(P...)> : Signature<C, R, P...> {};
template <class C, class R, class... P>
struct MemberFn<R (C::*)(P...) const> : Signature<C, R, P...> {};
template <class C, class R, class... P>
struct MemberFn<R (C::*)(P...) noexcept> : Signature<C, R, P...> {};
template <class C, class R, class... P>
struct MemberFn<R (C::*)(P...) const noexcept> : Signature<C, R, P...> {};

template <class F>
Member member(std::string name, CallKind kind, F fn, Required required = {}) {
    return Member{std::move(name), kind, MemberFn<F>::handler(fn, required.count)};
}

template <class M>
constexpr bool isObjectType = false;
template <class T>
constexpr bool isObjectType<std::shared_ptr<T>> = true;

}  // namespace detail

template <class F>
Member method(std::string name, F fn, Required required = {}) {
    return detail::member(std::move(name), CallKind::Method, fn, required);
}
template <class F>
Member propertyGet(std::string name, F fn) {
    return detail::member(std::move(name), CallKind::Get, fn);
}
// A Let or Set takes the index arguments, if any, and the value last.
template <class F>
Member propertyLet(std::string name, F fn) {
    return detail::member(std::move(name), CallKind::Let, fn);
}
template <class F>
Member propertySet(std::string name, F fn) {
    return detail::member(std::move(name), CallKind::Set, fn);
}
template <class G, class L>
MemberGroup property(std::string name, G get, L let) {
    return std::vector<Member>{propertyGet(name, get), propertyLet(name, let)};
}
template <class G, class S>
MemberGroup objectProperty(std::string name, G get, S set) {
    return std::vector<Member>{propertyGet(name, get), propertySet(name, set)};
}

// A public field: Get and Let, Get and Set for an object reference, Get, Let and Set for a Variant.
template <class C, class M>
MemberGroup field(std::string name, M C::*ptr) {
    static_assert(!std::is_function_v<M>, "use method() or property() for member functions");
    std::vector<Member> ms;
    ms.push_back(Member{name, CallKind::Get, [ptr](Object& self, Args& args) {
                            detail::checkArguments(args, 0, 0);
                            return detail::Conv<M>::to(static_cast<C&>(self).*ptr);
                        }});
    Handler put = [ptr](Object& self, Args& args) {
        detail::checkArguments(args, 1, 1);
        static_cast<C&>(self).*ptr = detail::Conv<M>::from(args[0]);
        return Variant();
    };
    if constexpr (!detail::isObjectType<M>) ms.push_back(Member{name, CallKind::Let, put});
    if constexpr (detail::isObjectType<M> || std::is_same_v<M, Variant>) ms.push_back(Member{name, CallKind::Set, put});
    return ms;
}

}  // namespace rt
