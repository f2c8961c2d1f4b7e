// The width of the payments grid's "Documento" column: what the grid leaves beside its other
// shown columns, never less than 1,200 twips.
#pragma once

namespace finance {

inline constexpr int kDocumentColumnMinimumTwips = 1200;

// All in twips: the grid's width and the summed widths of its other shown columns.
int PaymentDocumentColumnWidth(int gridWidth, int otherColumnsWidth);

}  // namespace finance
