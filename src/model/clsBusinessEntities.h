// A list of parties: the suppliers or the customers of the company in use, as the editor's
// supplier column and the account-statement filter offer them, or every live party.
#pragma once

#include <string_view>

#include "model/RecordList.h"
#include "model/clsBusinessEntity.h"

namespace model {

class clsBusinessEntities : public RecordList<clsBusinessEntity> {
public:
    // Appends every party that is not deleted, in the database's order. A party already held
    // fails (457).
    void Load();
    // Appends the suppliers of the company in use in OfficialName order, after the leading
    // entry "(SIN PROVEEDOR)" (id 0, key "ID0") when AddGenericItem is set. A party already
    // held is skipped; the leading entry on a list that holds "ID0" fails (457).
    void LoadSupplier(bool AddGenericItem);
    // Saves every record in list order, in one transaction; the first failure rolls back,
    // puts back the ids the records held and raises.
    void Save();
    // The customers of the company in use, as LoadSupplier does, with "(SIN CLIENTE)".
    void LoadCustomers(bool AddGenericItem);

    std::string className() const override { return "clsBusinessEntities"; }
    const rt::MemberTable& memberTable() const override;

private:
    void loadParties(std::string_view partyTable, std::string_view leadingEntry, bool addGenericItem);
};

}  // namespace model
