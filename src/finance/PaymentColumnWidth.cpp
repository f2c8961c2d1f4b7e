#include "finance/PaymentColumnWidth.h"

#include <algorithm>

namespace finance {

int PaymentDocumentColumnWidth(int gridWidth, int otherColumnsWidth) {
    // 600 twips stay for the row headers and the scroll bar.
    return std::max(gridWidth - 600 - otherColumnsWidth, kDocumentColumnMinimumTwips);
}

}  // namespace finance
