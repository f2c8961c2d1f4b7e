// The balance check of a document of type 43: its lines' quantities add up to zero, over all
// lines or, when the installation default CheckBalancePerProduct is not 0, per product (lines
// without product grouped by description, without regard to case). Sums count as zero within
// 1e-6. On a refusal it shows its message (title "Documento") and answers false.
#pragma once

namespace model {
class clsDocumentItems;
}  // namespace model

namespace logistics {

bool ValidateBalancePerProduct(const model::clsDocumentItems& lines);

}  // namespace logistics
