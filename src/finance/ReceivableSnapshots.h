// The list tools that rebuild, for the whole database, when the open documents fall due and how
// much of each instalment is paid. Each run is one transaction: a failure is shown under the tool's
// title and leaves the previous result as it was.
#pragma once

namespace finance {

// Empties docDocumentAccountReceivableTmp and fills it with one row per live instalment of every
// live, uncancelled, open customer document of a module that takes payments (one row at
// DateDocument for the whole Total when the document has no live instalment), in the base currency
// at the catalogue's rate, then applies each document's paid total to its rows in due-date order.
void GenerateAccountReceivable();
// The same for supplier and employee documents into docDocumentAccountPayableTmp.
void GenerateAccountPayable();
// Gives every document without a live instalment a single one for its whole Total, then spreads
// each document's paid total over its live instalments in date order (TotalPaid); a document
// listed twice by the paid view is summed, a Null paid total counts 0.
void GenerateCxCyCxP();

// Registers the three tools under their commands' names.
void installReceivableSnapshots();

}  // namespace finance
