// The expense catalogue as the editor's expense column offers it: "(NO ESPECIFICADO)" first,
// then the live expense types of the installation's country, by category and item name.
#pragma once

#include <memory>
#include <string>

#include "model/RecordList.h"
#include "model/clsExpense.h"

namespace model {

class clsExpenses : public RecordList<clsExpense> {
public:
    // Appends the entry "(NO ESPECIFICADO)" (id 0, key "ID0"), then every expense type that is
    // not deleted, of country 0 or of the default country, narrowed by sWhere (the
    // administrators' SQL condition of the module parameter "ExpenseFilter", run as stored; ""
    // and "0" mean none). Each entry holds its id, its category and its display name: the item
    // name alone when ClassificationType is exactly "Bank", else category " - " item. A missing
    // category or item name reads as empty text. A failing filter or an entry already held fails
    // back to the caller with the entries added so far kept.
    void Load(const std::string& ClassificationType, const std::string& sWhere);
    // Saves every record in list order, in one transaction.
    void Save();
    // The first entry whose ItemName is exactly ExpenseName (case counts); nothing when none.
    std::shared_ptr<clsExpense> GetExpenseName(const std::string& ExpenseName) const;

    std::string className() const override { return "clsExpenses"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
