// The totals library's entry for a stored document: the document's rows read back, run through
// the calculator the editor uses, and its tax lines, tax summary and tax totals stored.
#pragma once

#include <cstdint>

namespace model {

class TotalsCalculatorItem;
class clsDocumentItem;

// The calculator's inputs from a document line, as every caller hands them (the line's unit
// coefficient worked out first when it has none).
void fillCalculatorItem(TotalsCalculatorItem& item, clsDocumentItem& line);
// The product of the line's values in its module's extra fields that multiply the amount (an
// empty value counts as 0); 1 for a line without such fields.
double extraFieldsCoefficient(const clsDocumentItem& line);

// Computes the taxes of the stored document DocumentID from its docDocument and live
// docDocumentItem rows and stores them: the tax lines with their summary, and TotalTax and
// TotalRetention of the document row. The document's amounts (SubTotal, Total, paid status)
// stay as stored. Nothing for an id of 0 or less.
void storeDocumentTotals(std::int32_t DocumentID);

}  // namespace model
