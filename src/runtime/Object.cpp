/*
 * Runs calls by name on objects whose class is known only at run time. A helper such as callMethod
 * or getProperty takes the object out of the Variant, packs the arguments into an Args vector and
 * calls the virtual invoke, which looks the name up in the class's member table and runs the
 * handler found. Failures travel as exceptions raised through raise(), except in tryInvoke, which
 * catches them and fills a CallResult. The argument checks in detail serve the handlers that
 * MemberHelpers.h builds.
 */
#include "runtime/Object.h"

#include <exception>
#include <stdexcept>

#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Text.h"

namespace rt {

namespace {

// Name and kind share one key, so a property's Get and Let are separate entries: for "Name" the
// folded name and the 0x1f separator are followed by '0' for Get and '1' for Let. Reordering
// CallKind changes the digits, which is harmless as keys live only in memory.
std::string indexKey(std::string_view name, CallKind kind) {
    std::string key = foldCase(name);
    key.push_back('\x1f');
    key.push_back(static_cast<char>('0' + static_cast<int>(kind)));
    return key;
}

const char* kindName(CallKind kind) {
    switch (kind) {
        case CallKind::Get:
            return "Get";
        case CallKind::Let:
            return "Let";
        case CallKind::Set:
            return "Set";
        case CallKind::Method:
            return "Method";
    }
    return "?";
}

ObjectRef requireObject(const Variant& target) {
    ObjectRef o = target.obj();
    if (!o) raise(err::ObjectVariableNotSet);
    return o;
}

}  // namespace

MemberTable::MemberTable(std::initializer_list<Member> members) {
    for (const Member& m : members) add(m);
}

MemberTable::MemberTable(std::initializer_list<MemberGroup> groups) {
    for (const MemberGroup& g : groups)
        for (const Member& m : g.members) add(m);
}

// The key is checked before either container changes, so a duplicate leaves the table as it was.
// The index stores positions rather than pointers because members_ may reallocate as it grows.
void MemberTable::add(Member m) {
    std::string key = indexKey(m.name, m.kind);
    if (index_.count(key)) throw std::logic_error("member declared twice: " + m.name + " (" + kindName(m.kind) + ")");
    index_.emplace(std::move(key), members_.size());
    members_.push_back(std::move(m));
}

// Returns null when there is no such name and kind. The pointer refers into members_, so a later
// add may invalidate it.
const Member* MemberTable::find(std::string_view name, CallKind kind) const {
    auto it = index_.find(indexKey(name, kind));
    return it == index_.end() ? nullptr : &members_[it->second];
}

Object::~Object() = default;

const MemberTable& Object::memberTable() const {
    static const MemberTable empty;
    return empty;
}

Variant Object::invoke(std::string_view name, CallKind kind, Args& args) {
    const MemberTable& table = memberTable();
    const Member* m = table.find(name, kind);
    // A late-bound caller cannot tell a parameterless function from a read-only property.
    if (!m && kind == CallKind::Get) m = table.find(name, CallKind::Method);
    // Only Get and Method stand in for each other; a Let or Set without its own entry goes
    // straight to the error below.
    if (!m && kind == CallKind::Method) m = table.find(name, CallKind::Get);
    if (!m) raise(err::MemberNotSupported);
    return m->handler(*this, args);
}

Variant callMethod(const Variant& target, std::string_view name, Args& args) {
    return requireObject(target)->invoke(name, CallKind::Method, args);
}

Variant callMethod(const Variant& target, std::string_view name, std::initializer_list<Variant> args) {
    // The handler works on this local copy, so what it writes back to by-reference parameters is
    // dropped. Callers that need those results use the overload taking Args&.
    Args a(args);
    return callMethod(target, name, a);
}

Variant getProperty(const Variant& target, std::string_view name, std::initializer_list<Variant> args) {
    Args a(args);
    return requireObject(target)->invoke(name, CallKind::Get, a);
}

void letProperty(const Variant& target, std::string_view name, const Variant& value) {
    Args a{value};
    requireObject(target)->invoke(name, CallKind::Let, a);
}

void letProperty(const Variant& target, std::string_view name, std::initializer_list<Variant> index,
                 const Variant& value) {
    // With index {1, 2} and value 7 the handler receives {1, 2, 7}.
    Args a(index);
    a.push_back(value);
    requireObject(target)->invoke(name, CallKind::Let, a);
}

void setProperty(const Variant& target, std::string_view name, const Variant& object) {
    // Checked before the target, so a non-object value gives a type mismatch even when the target
    // holds Nothing.
    if (!object.isObject()) raise(err::TypeMismatch);
    Args a{object};
    requireObject(target)->invoke(name, CallKind::Set, a);
}

VariantArray enumerate(const Variant& target) {
    if (target.isArray()) return target.array();
    ObjectRef o = requireObject(target);
    const MemberTable& table = o->memberTable();
    std::string_view member = "_NewEnum";
    // The table is consulted first so that a class without "_NewEnum" is asked for "NewEnum"
    // instead; if that is absent too, invoke raises the error. Asking for a Method is enough, as
    // Object::invoke falls back to a Get.
    if (!table.find(member, CallKind::Method) && !table.find(member, CallKind::Get)) member = "NewEnum";
    Args none;
    Variant items = o->invoke(member, CallKind::Method, none);
    if (!items.isArray()) raise(err::TypeMismatch);
    return items.array();
}

namespace detail {

void checkArguments(const Args& args, std::size_t required, std::size_t total) {
    // The count test comes first: it guarantees that args has at least `required` elements, which
    // the loop below relies on when it indexes them. Only required arguments are tested for the
    // missing marker; optional ones may carry it.
    if (args.size() < required || args.size() > total) raise(err::WrongArguments);
    for (std::size_t i = 0; i < required; ++i)
        if (args[i].isMissing()) raise(err::ArgumentNotOptional);
}

ObjectRef objectArgument(const Variant& v) {
    if (!v.isObject()) raiseTypeMismatch();
    return v.obj();
}

void raiseTypeMismatch() { raise(err::TypeMismatch); }

}  // namespace detail

CallResult tryInvoke(const Variant& target, std::string_view name, CallKind kind, Args& args) noexcept {
    CallResult r;
    // Clears any value and records the error. With no source given it tries the target's class
    // name, and a failure while finding that name is swallowed, leaving the source empty.
    auto fail = [&](std::int32_t number, std::string description, std::string source) {
        r.ok = false;
        r.value = Variant();
        r.errorNumber = number;
        r.errorDescription = std::move(description);
        if (source.empty()) {
            try {
                if (ObjectRef o = target.obj()) source = o->className();
            } catch (...) {
            }
        }
        r.errorSource = std::move(source);
    };
    try {
        r.value = requireObject(target)->invoke(name, kind, args);
    } catch (const Error& e) {
        // Copying the texts can itself throw, for instance when memory runs out, and an exception
        // leaving this noexcept function would end the process. The inner handler then keeps just
        // the flag and the number, which need no allocation.
        try {
            fail(e.number(), e.description(), e.source());
        } catch (...) {
            r.ok = false;
            r.errorNumber = e.number();
        }
    } catch (const std::exception& e) {
        try {
            std::string what = describe(e);
            fail(err::AutomationError, what.empty() ? standardDescription(err::AutomationError) : what, {});
        } catch (...) {
            r.ok = false;
            r.errorNumber = err::AutomationError;
        }
    } catch (...) {
        try {
            fail(err::AutomationError, standardDescription(err::AutomationError), {});
        } catch (...) {
            r.ok = false;
            r.errorNumber = err::AutomationError;
        }
    }
    return r;
}

}  // namespace rt
