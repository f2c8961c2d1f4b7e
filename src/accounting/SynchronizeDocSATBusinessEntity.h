// The counterpart of a document read from a CFDi, made sure of in the company's master data in
// the role its recipient kind calls for: customer, supplier, employee contact, the company's
// financial entity of a creditor or debtor, or, for any other kind, a supplier record. Writes no
// document.
#pragma once

namespace model {
class clsDocument;
}

namespace accounting {

// A DocRecipientID of 0 is first taken from vwcboXMLImportType by the DocumentTypeID (it stays 0
// without a row). True only on the path of other kinds (none of 1, 2, 7, 9, 10): the party and its
// financial entity are synchronised and, when a party came back, its supplier record takes the
// document's currency. Kinds 9 and 10 set FinancialEntityID to the company's live entity of type
// 6 or 7 for the party, or create one and leave FinancialEntityID 0. The party steps show and
// absorb their own failures; a failing lookup or supplier write goes to the caller.
bool SynchronizeDocSATBusinessEntity(model::clsDocument& doc);

}  // namespace accounting
