// Every contact that the contact view lists, in display-name order: the editor's contact column.
#pragma once

#include "model/RecordList.h"
#include "model/clsContact.h"

namespace model {

class clsContacts : public RecordList<clsContact> {
public:
    // Appends the contacts of vwQTVContactList with their ContactName, ordered by it. A contact
    // already held fails (457), with the contacts added so far kept.
    void Load();
    // Saves every record in list order, in one transaction.
    void Save();
    // Removes every record's row, in one transaction.
    void RemoveDeleted();

    std::string className() const override { return "clsContacts"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
