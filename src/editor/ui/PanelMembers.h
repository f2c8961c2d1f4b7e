// The editor panel's late-bound members declared from the C++ members they call:
//
//   panelMethod<&ConversionsController::CopyToInvoice>("CopyToInvoice")
//   panelMethod<&ucGeneral::setCurrencyID>("CurrencyID", rt::CallKind::Let)
//   panelField<&ucGeneral::Total>("Total")                   // read only
//
// Arguments and results convert as rt::method converts them (wrong counts raise 450, omitted
// optionals reach the member as zero values). The object is the panel behind the late-bound
// adapter, or the part of it that owns the member (PanelPart). Include it only where the member
// table is built.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/ui/PanelBase.h"
#include "runtime/MemberHelpers.h"

namespace editor {

class ucGeneral;

// How a member's class is reached from the panel; each part of the panel specialises it.
template <class C>
struct PanelPart;

template <class C, class Panel>
C& panelTarget(rt::Object& self) {
    Panel& panel = ui::panelOf<Panel>(self);
    if constexpr (std::is_same_v<C, Panel>)
        return panel;
    else
        return PanelPart<C>::of(panel);
}

namespace detail {

// The call of a member function with its arguments converted as rt::method converts them.
template <class F>
struct PanelFn;
template <class C, class R, class... P>
struct PanelFnOf {
    using Class = C;
    static constexpr std::size_t arity = sizeof...(P);

    template <auto Fn, std::size_t... I>
    static rt::Variant call(C& obj, rt::Args& args, std::size_t required, std::index_sequence<I...>) {
        rt::detail::checkArguments(args, required, sizeof...(P));
        std::tuple<std::decay_t<P>...> locals{rt::detail::argumentAt<std::decay_t<P>>(args, I)...};
        rt::Variant result;
        if constexpr (std::is_void_v<R>)
            (obj.*Fn)(std::get<I>(locals)...);
        else
            result = rt::detail::Conv<std::decay_t<R>>::to((obj.*Fn)(std::get<I>(locals)...));
        (rt::detail::writeBack<P>(args, I, std::get<I>(locals)), ...);
        return result;
    }
};
template <class C, class R, class... P>
struct PanelFn<R (C::*)(P...)> : PanelFnOf<C, R, P...> {};
template <class C, class R, class... P>
struct PanelFn<R (C::*)(P...) const> : PanelFnOf<C, R, P...> {};
template <class C, class R, class... P>
struct PanelFn<R (C::*)(P...) noexcept> : PanelFnOf<C, R, P...> {};
template <class C, class R, class... P>
struct PanelFn<R (C::*)(P...) const noexcept> : PanelFnOf<C, R, P...> {};

}  // namespace detail

template <auto Fn, class Panel = ucGeneral>
rt::Member panelMethod(std::string name, rt::CallKind kind = rt::CallKind::Method, rt::Required required = {}) {
    using Traits = detail::PanelFn<decltype(Fn)>;
    using C = typename Traits::Class;
    const std::size_t count = std::min(required.count, Traits::arity);
    return rt::Member{std::move(name), kind, [count](rt::Object& self, rt::Args& args) {
                          return Traits::template call<Fn>(panelTarget<C, Panel>(self), args, count,
                                                           std::make_index_sequence<Traits::arity>{});
                      }};
}

namespace detail {

template <class F>
struct FieldOf;
template <class C, class M>
struct FieldOf<M C::*> {
    using Class = C;
    using Type = M;
};
}  // namespace detail

// A public field read by name (a Get without arguments).
template <auto Field, class Panel = ucGeneral>
rt::Member panelField(std::string name) {
    using C = typename detail::FieldOf<decltype(Field)>::Class;
    using M = typename detail::FieldOf<decltype(Field)>::Type;
    return rt::Member{std::move(name), rt::CallKind::Get, [](rt::Object& self, rt::Args& args) {
                          rt::detail::checkArguments(args, 0, 0);
                          return rt::detail::Conv<M>::to(panelTarget<C, Panel>(self).*Field);
                      }};
}

}  // namespace editor
