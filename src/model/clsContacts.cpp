/*
 * Fills and stores the contact list through the shared list helpers, with ContactID as the key of
 * the entries.
 */
#include "model/clsContacts.h"

#include <utility>

#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace model {

void clsContacts::Load() {
    // The inner join leaves out a contact without a row in the view, and the view supplies
    // ContactName.
    loadList<clsContact>(*this,
                         "SELECT orgContact.*, ContactName FROM [orgContact] INNER JOIN vwQTVContactList ON "
                         "orgContact.ContactID=vwQTVContactList.ContactID ORDER BY ContactName",
                         {}, "ContactID");
}

void clsContacts::Save() { saveEach(*this, &clsContact::ContactID); }

void clsContacts::RemoveDeleted() { deleteEach(*this); }

const rt::MemberTable& clsContacts::memberTable() const {
    using C = clsContacts;
    static const rt::MemberTable table = storedListMembers<C>();
    return table;
}

}  // namespace model
