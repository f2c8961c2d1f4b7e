/*
 * Builds the late-bound member table of a record class by turning each column into property
 * handlers, then adding Key, Value and the class's own groups. A handler receives the object and
 * its arguments, checks the argument count, and passes the work to the Record with the column's
 * position or the caller's selector. The handlers cast self to Record without a check, so the
 * table may serve only objects derived from Record.
 */
#include "model/RecordMembers.h"

#include "model/Record.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"

namespace model {

namespace {

// Called before args is indexed, so that args[0] and args[1] exist when a handler reads them.
void arity(const rt::Args& args, std::size_t n) {
    if (args.size() != n) rt::raise(rt::err::WrongArguments);
}

}  // namespace

rt::MemberTable recordMembers(const ColumnSet& columns, std::initializer_list<rt::MemberGroup> more) {
    rt::MemberTable t;
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnDef& c = columns.at(i);
        // The handlers outlive this loop, so they capture the position and the kind by value
        // instead of the reference c.
        FieldKind kind = c.kind;
        t.add(rt::Member{c.name, rt::CallKind::Get, [i, kind](rt::Object& self, rt::Args& args) {
                             arity(args, 0);
                             return fieldAsVariant(static_cast<Record&>(self).fieldAt(i), kind);
                         }});
        rt::Handler put = [i](rt::Object& self, rt::Args& args) {
            arity(args, 1);
            static_cast<Record&>(self).setProperty(i, args[0]);
            return rt::Variant();
        };
        t.add(rt::Member{c.name, rt::CallKind::Let, put});
        // The same handler serves Let and Set; a column of another kind gets no Set entry here.
        if (kind == FieldKind::Free) t.add(rt::Member{c.name, rt::CallKind::Set, put});
    }
    t.add(rt::Member{"Key", rt::CallKind::Get, [](rt::Object& self, rt::Args& args) {
                         arity(args, 0);
                         return rt::Variant(static_cast<Record&>(self).Key);
                     }});
    t.add(rt::Member{"Key", rt::CallKind::Let, [](rt::Object& self, rt::Args& args) {
                         arity(args, 1);
                         static_cast<Record&>(self).Key = rt::CStr(args[0]);
                         return rt::Variant();
                     }});
    t.add(rt::Member{"Value", rt::CallKind::Get, [](rt::Object& self, rt::Args& args) {
                         arity(args, 1);
                         return static_cast<Record&>(self).Value(args[0]);
                     }});
    // The selector comes first and the new value second, hence two arguments where the Get takes
    // one.
    rt::Handler let = [](rt::Object& self, rt::Args& args) {
        arity(args, 2);
        static_cast<Record&>(self).setValue(args[0], args[1]);
        return rt::Variant();
    };
    t.add(rt::Member{"Value", rt::CallKind::Let, let});
    t.add(rt::Member{"Value", rt::CallKind::Set, let});
    for (const rt::MemberGroup& g : more)
        for (const rt::Member& m : g.members) t.add(m);
    return t;
}

}  // namespace model
