// A record that is one row of one table under an integer key: the row's Save, Load and Delete
// and their late-bound methods, stated once. The class R names its table, key column and key
// field:
//   static constexpr const char* kTable = "docThing";
//   static constexpr const char* kKeyColumn = "ThingID";
//   static constexpr auto kKey = &clsThing::ThingID;
// and may change how Save writes (saveOptions) and what Load does once the row is read
// (rowLoaded).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "model/Record.h"
#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace model {

template <class R>
class KeyedRecordOf : public RecordOf<R> {
public:
    // Inserts the row (key 0 or less) or updates it, and leaves the row's key in the key field,
    // so a second Save updates the same row. A failure rolls back and raises.
    void Save() { key() = saveRecord(*this, R::kTable, R::kKeyColumn, key(), saveOptions()); }
    // Rereads the row of the key (nothing for 0 or less; a missing row leaves the fields as
    // they are).
    void Load() {
        if (key() <= 0) return;
        loadRecord(*this, R::kTable, R::kKeyColumn, key());
        rowLoaded();
    }
    // Removes the row of the key for good.
    void Delete() { deleteRecord(R::kTable, R::kKeyColumn, key()); }

    const rt::MemberTable& memberTable() const override {
        static const rt::MemberTable table = rowMembers();
        return table;
    }

protected:
    // How Save writes the row; by default an empty value leaves its column untouched.
    virtual SaveOptions saveOptions() const { return {}; }
    // Called after Load has read the row of a key above 0.
    virtual void rowLoaded() {}

    // The late-bound members: those of the columns (see recordMembers), Save, Load and Delete,
    // then `more`.
    static rt::MemberTable rowMembers(std::initializer_list<rt::MemberGroup> more = {}) {
        using K = KeyedRecordOf<R>;
        rt::MemberTable t = recordMembers(
            R::columns().set(),
            {rt::method("Save", &K::Save), rt::method("Load", &K::Load), rt::method("Delete", &K::Delete)});
        for (const rt::MemberGroup& g : more)
            for (const rt::Member& m : g.members) t.add(m);
        return t;
    }

private:
    std::int32_t& key() { return static_cast<R&>(*this).*R::kKey; }
};

}  // namespace model
