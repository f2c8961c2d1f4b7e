/*
 * Fills the list with a placeholder and the expense types that pass the country and caller
 * filters, giving each a display name that GetExpenseName later searches. Load marks each
 * catalogue entry after filling it, which lets clsExpense::Save tell later edits from the partial
 * values set here.
 */
#include "model/clsExpenses.h"

#include <utility>

#include "model/EngineAccess.h"
#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "runtime/Convert.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Text.h"

namespace model {

void clsExpenses::Load(const std::string& ClassificationType, const std::string& sWhere) {
    const std::int32_t country = rt::CLng(engineGetValue(rt::Variant(engineDefaultValue("CountryID"))));
    // The country is a number read from the settings; the filter is the administrators' SQL.
    std::string sql = "SELECT * FROM [engRefExpense] WHERE DeletedOn is null AND (CountryID=0 OR CountryID=" +
                      std::to_string(country) + ") ";
    const std::string filter = rt::Trim(sWhere);
    if (!filter.empty() && filter != "0") sql += " AND " + filter;
    sql += " ORDER BY CategoryName, ItemName";

    // Added before the query runs, so the placeholder is there even when no expense type matches.
    std::string key = "ID0";
    auto none = Add(key);
    none->ExpenseID = 0;
    none->ItemName = "(NO ESPECIFICADO)";

    const bool bank = ClassificationType == "Bank";
    RecordsetGuard q = openQuery(sql);
    if (q->eof()) return;
    // Field positions are looked up once, before the loop, rather than by name for each row.
    const int idField = q->fieldIndex("ExpenseID");
    const int categoryField = q->fieldIndex("CategoryName");
    const int itemField = q->fieldIndex("ItemName");
    while (!q->eof()) {
        std::string rowKey = idKey(q->value(idField).toLong());
        auto r = Add(rowKey);
        r->ExpenseID = q->value(idField).toLong();
        r->CategoryName = q->value(categoryField).toString();
        const std::string item = q->value(itemField).toString();
        // Category "Car" with item "Fuel" shows as "Car - Fuel", or as "Fuel" for "Bank".
        r->ItemName = bank ? item : r->CategoryName + " - " + item;
        // This must follow the assignments, or the display name would count as an edit and be
        // saved over the stored item name.
        r->markListed();
        q->MoveNext();
    }
}

void clsExpenses::Save() { saveEach(*this, &clsExpense::ExpenseID); }

// The text must be the display name, so outside "Bank" lists it includes the category.
std::shared_ptr<clsExpense> clsExpenses::GetExpenseName(const std::string& ExpenseName) const {
    for (const auto& r : items_)
        if (r->ItemName == ExpenseName) return r;
    return {};
}

const rt::MemberTable& clsExpenses::memberTable() const {
    using C = clsExpenses;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        for (rt::Member m : {rt::method("Load", &C::Load), rt::method("Save", &C::Save),
                             rt::method("GetExpenseName", &C::GetExpenseName)})
            t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace model
