// The stored totals of one document brought back in line with its live lines, without the
// editor and without the document record: each line priced with its own discount, the
// document-wide discount where the line takes it, and the taxes and retentions of its tax type.
#pragma once

namespace engine {
class Recordset;
}

namespace generation {

// Sets SubTotal, TotalTax, TotalRetention, TotalDiscount, TotalCost and Total on the current row
// of `row`, an updatable docDocument recordset (DocumentID and DiscountGlobalPerc are read from
// it). Lines keyed exactly "INTEREST" count in no total. Each line's tax is rounded to 4 and then
// 2 decimals before it is added; retentions to 4, their sum to 2. The caller updates the row.
void RecalculateDocumentTotals(engine::Recordset& row);

}  // namespace generation
