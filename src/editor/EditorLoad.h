// The decisions of the editor's load that need no window: reading the document row, the CFDi
// version a document is edited under, why a stored document is locked, the creator rule, the
// XML total warning, the source-document label and the party's role ids.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/DataLayer.h"

namespace editor {

// The document row with its docDocumentExtra columns, read with one query.
struct DocumentRow {
    enum class Status {
        Found,    // rs holds the row
        Missing,  // the query ran and found no row (always so for an id of 0)
        Failed,   // the query did not run; failure says why
    };
    Status status = Status::Missing;
    std::string failure;
    engine::RecordsetRef rs;
};
DocumentRow readDocumentRow(engine::DataLayer& db, std::int32_t documentID);
// The same row handed to `read` (no row for a new document) and released afterwards, also when
// `read` raises; a read that did not run raises the data layer's error before `read` runs.
void withDocumentRow(engine::DataLayer& db, std::int32_t documentID,
                     const std::function<void(engine::Recordset& row)>& read);

// The CFDi version text of the document: a new one takes the installation default; a stored
// one its stored version ("3.2" when empty), except that with the default "3.3" every
// document not stamped (status other than 3) is a 3.3 document.
std::string cfdiVersion(bool stored, const std::string& installationDefault, std::int32_t cfdStatusID,
                        const std::string& storedVersion);

// Why a stored document is locked, as the title's caption; "" when it is not locked. The first
// reason that applies: no right to edit, stamped (pending while the original string is empty),
// an accounting voucher of a closed period.
struct LockFacts {
    bool allowEdit = true;
    bool lockCFDData = false;
    std::string cadenaOriginal;
    std::int32_t closedPolizaID = 0;
};
std::string lockCaption(const LockFacts& facts);

// The window's AllowEdit after the creator rule: only narrowed when the window lets edit, does
// not let any user edit and does not lock CFDi data.
bool creatorAllowsEdit(bool allowEdit, bool allowAnyUserEdit, bool lockCFDData, std::int32_t userID,
                       std::int32_t createdBy);

// The registered XML's total against the document's: a warning when the XML total is above 0
// and the two differ by more than 0.011.
bool xmlTotalDiffers(double xmlTotal, double documentTotal);

// "Origen: " and the source document's type name with its series and folio, or "(ID:n)" when it
// has neither; "" when the document has no source.
std::string sourceDocumentLabel(engine::DataLayer& db, std::int32_t documentID);

// The party's id in its role for the recipient kinds looked up in the database: 1 customer,
// 2 supplier, 9 and 10 financial entity (0 when none, or for any other kind).
std::int32_t partyRoleID(engine::DataLayer& db, std::int32_t docRecipient, std::int32_t company, std::int32_t party);

}  // namespace editor
