// The selected sales made into customer invoices, one per run of equal project and customer, their
// lines merged by product, net price in national currency, unit and matrix keys. Each invoice is
// one transaction with the marks of its sales; the stamping offer and the windows come after the
// last commit. A failure is shown titled "GlobalizedSalesToInvoice" and keeps the invoices made
// before it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "generation/GlobalizationServices.h"

namespace generation {

void GlobalizedSalesToInvoice(std::string_view AllIDs, const GlobalizationServices& services);

// One invoice line as the grouped form writes it, before it is stored.
struct GlobalizedLine {
    rt::Variant ProductID;
    rt::Variant ProductKey;
    rt::Variant Description;
    rt::Variant Unit;
    std::string MatrixKey1;
    std::string MatrixKey2;
    double Quantity = 0;
    double UnitPrice = 0;  // net, national currency, 4 decimals
    rt::Variant TaxTypeID;
    rt::Variant TaxPerc;
    rt::Variant CostPrice;
    std::int32_t SourceDocumentID = 0;
    rt::Variant RecetaNo;
    std::int32_t order = 0;  // the counter value of the last line merged into it
};

// Merges a source line into the invoice's lines: into the first line of the same product and
// price whose unit and matrix keys equal the source's where the source has one; else appended.
// A line without product is never merged.
void mergeGlobalizedLine(std::vector<GlobalizedLine>& lines, const GlobalizedLine& source, std::int32_t& counter);

}  // namespace generation
