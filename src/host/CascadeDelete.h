// What the host's list window asks before and after it deletes records of the module: whether
// the selection may be deleted, and the follow-up that cleans or neutralises what hangs off the
// deleted records in other tables. Both work on the module-wide TableName, AllIDs and engine.
#pragma once

#include <string>

namespace document {

// The follow-up of a deletion of the records sID (one id or several separated by commas).
// For docDocument: stock movements removed, globalised documents released, serial numbers
// marked deleted, SAT-register rows unlinked, the delivery status of deleted deliveries'
// sources refreshed, live accounting vouchers marked deleted (and removed from the outside
// accounting package when the installation says so). For docFinancialOperation: the paid
// information of the documents the operations paid is refreshed. All of it is one transaction;
// a failure rolls it back and is shown in a message titled "CascadeDelete". The ids are parsed
// into integers first; an entry that is not a number is refused with a message.
void CascadeDelete(const std::string& sID);

// True when every record of the module-wide AllIDs may be deleted; False (after the message
// "El documento F1 no se puede eliminar porque ya fue enviado para generar el CFD") for the
// first customer document of type 5, 6 or 7 that was sent to stamping without an issued CFDi
// in the SAT register, when the company issues CFDi. Also sets the module-wide CFDIEnabled.
// Errors (a failing query, an entry of AllIDs that is not a number) fail back to the caller.
bool AllowDeleteRecords();
// True: the last step of AllowDeleteRecords once every id has passed.
bool AllowDelete();

}  // namespace document
