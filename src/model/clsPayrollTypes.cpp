/*
 * Fills the list of payroll types from the suite's combo entries. Load passes each row's id to
 * Add, which creates the entry under its key, and then sets the id and name on it. The inner
 * handler covers a single row, the outer one the query and the step to the next row, after whose
 * failure the entries already read stay.
 */
#include "model/clsPayrollTypes.h"

#include <exception>

#include "model/RecordStore.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Registry.h"

namespace model {

RT_REGISTER_CLASS("Document.clsPayrollTypes", clsPayrollTypes);

std::shared_ptr<clsPayrollType> clsPayrollTypes::Add(const std::string& Key) {
    auto r = std::make_shared<clsPayrollType>();
    r->Key = Key;
    items_.add(r, Key);
    return r;
}

void clsPayrollTypes::Load() {
    try {
        RecordsetGuard q =
            openQuery("SELECT ItemData, ItemValue FROM engRefCombo WHERE cboGroupName='PayrollType' ORDER BY cboOrder");
        for (; !q->eof(); q->MoveNext()) {
            try {
                // Converting the id first means that an ItemData that is no number fails before an
                // entry is added.
                const std::int32_t id = rt::CLng(q->value("ItemData"));
                // On a second Load the ids already held fail here and are skipped, so their
                // TypeName is not refreshed.
                auto r = Add(idKey(id));
                r->PayrollTypeID = id;
                r->TypeName = engine::textOf(q->value("ItemValue"));
            } catch (const std::exception&) {
                // An entry that cannot be added is passed over; the next one is read.
            }
        }
    } catch (const std::exception&) {
        // Without the list the payroll types stay as they were.
    }
}

const rt::MemberTable& clsPayrollTypes::memberTable() const {
    using C = clsPayrollTypes;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t, false);
        t.add(rt::method("Add", &C::Add));
        t.add(rt::method("Load", &C::Load));
        return t;
    }();
    return table;
}

}  // namespace model
