// What the two payroll detail families (overtime, disabilities) share: their tables, the record
// Save that writes every column the record knows, Empty included, and the keyed list with its
// Load of a receipt's live rows, Save, RemoveDeleted and SaveDelete.
#pragma once

#include <cstdint>
#include <string>

#include "model/EngineAccess.h"
#include "model/RecordList.h"
#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "runtime/DateTime.h"
#include "runtime/MemberHelpers.h"

namespace model {

inline constexpr const char* kHorasExtrasTable = "orgPayrollItemHorasExtras";
inline constexpr const char* kIncapacidadesTable = "orgPayrollItemIncapacidades";
inline constexpr const char* kPayrollItemKey = "PayrollItemID";

// A record's Save: the row of `id` (a new row when 0 or less) with every column the record knows
// written, an empty value as Null, so a cleared field is cleared in the row too. Returns the key.
inline std::int32_t savePayrollItem(Record& record, const char* table, std::int32_t id) {
    SaveOptions options;
    options.skipEmpty = false;
    return saveRecord(record, table, kPayrollItemKey, id, options);
}

template <class T>
class PayrollItemList : public RecordList<T> {
public:
    explicit PayrollItemList(const char* table) : table_(table) {}

    // Appends the receipt's live rows (not soft-deleted), keyed "ID" and PayrollItemID; nothing
    // for an id of 0 or less. The list is not emptied first.
    void Load(std::int32_t ID) {
        if (ID <= 0) return;
        loadList<T>(*this, "SELECT * FROM [" + std::string(table_) + "] WHERE [DocumentID] = ? AND [DeletedOn] Is Null",
                    {rt::Variant(ID)}, kPayrollItemKey);
    }
    // Saves every record in list order, in one transaction.
    void Save() { saveEach(*this, &T::PayrollItemID); }
    // Removes every record's row, in one transaction.
    void RemoveDeleted() { deleteEach(*this); }
    // The soft delete of the rows the editor removed: each record gets DeletedOn (now) and
    // DeletedBy (the current user) and is saved; no other field changes.
    void SaveDelete() {
        const rt::Variant now = engineFormattedDate(rt::Variant::date(rt::Now()));
        const std::int32_t user = engineUserID();
        for (const auto& r : *this) {
            r->DeletedOn = now;
            r->DeletedBy = user;
        }
        Save();
    }

protected:
    template <class C>
    static rt::MemberTable payrollListMembers() {
        rt::MemberTable t;
        RecordList<T>::template addCollectionMembers<C>(t);
        for (rt::Member m : {rt::method("Load", &C::Load), rt::method("Save", &C::Save),
                             rt::method("RemoveDeleted", &C::RemoveDeleted), rt::method("SaveDelete", &C::SaveDelete)})
            t.add(std::move(m));
        return t;
    }

private:
    const char* table_;
};

}  // namespace model
