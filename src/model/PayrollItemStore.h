// What the two payroll detail families (overtime, disabilities) share: their tables and the keyed
// list with its Load of a receipt's live rows, Save, RemoveDeleted and SaveDelete.
#pragma once

#include <cstdint>
#include <string>

#include "model/EngineAccess.h"
#include "model/RecordList.h"
#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "model/clsPayrollItemHorasExtra.h"
#include "model/clsPayrollItemIncapacidad.h"
#include "runtime/DateTime.h"
#include "runtime/MemberHelpers.h"

namespace model {

inline constexpr const char* kHorasExtrasTable = clsPayrollItemHorasExtra::kTable;
inline constexpr const char* kIncapacidadesTable = clsPayrollItemIncapacidad::kTable;
inline constexpr const char* kPayrollItemKey = "PayrollItemID";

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
