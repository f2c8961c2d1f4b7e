// The tax cells of a line: the combined rate of a tax type from the tax catalogue, the tax a
// line takes when a product is put into it (the exempt type, the product's, the party's, the
// default), and the empty tax of a line entered against a tax-free depot. None of them touches
// the document totals; errors reach the caller.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class DataLayer;
class Engine;
}  // namespace engine

namespace editor {

class ProductLineRow;

// One item of a tax type as the catalogue view gives it.
struct TaxCatalogueItem {
    std::int32_t TaxTypeID = 0;
    double TaxPerc = 0;  // a percentage: 16 is 16 %
    bool Retention = false;
    bool IVASobreIEPS = false;
    std::string TypeTax;  // "IVA", "IEPS", ...
};

// The catalogue read afresh, by tax type and item: every type, or only the items of one (the rate
// of a type depends on its own items only).
std::vector<TaxCatalogueItem> loadTaxCatalogue(engine::DataLayer& db, std::optional<std::int32_t> taxTypeID = {});

// The combined rate of the tax type as a fraction (0.16 for IVA 16 %): retentions left out; an
// "IVA" item charged over IEPS adds IVA/100 + IVA x IEPS/10000 for each "IEPS" item of the type.
// Kinds are compared exactly, with case. An unknown type gives 0.
double GetTaxPerc(const std::vector<TaxCatalogueItem>& catalogue, std::int32_t taxTypeID);
// The same over the catalogue read afresh (nothing is kept between calls).
double GetTaxPerc(engine::DataLayer& db, std::int32_t taxTypeID);

// What ApplyDefaultTax reads of the document.
struct DefaultTaxParty {
    std::int16_t DocRecipient = 0;  // 1 customer, 2 supplier, others: the product's type only
    std::int32_t CustomerID = 0;
    std::int32_t SupplierID = 0;
};

// The row's tax after a product was put into it. With the installation's NF flag the rate of
// 'IVA N/A' or 'IVA Exento' goes into TaxPerc and TaxTypeID stays; otherwise the product's type,
// then (customer and supplier documents) the party's, then the row with DefaultTax=-1. A type of
// 0 leaves the row as it was.
void ApplyDefaultTax(engine::Engine& eng, ProductLineRow& row, const DefaultTaxParty& party);

// Empties the row's TaxTypeID and TaxPerc when the depot (0: none chosen) is tax free and the row
// holds a line (its number at most the number of lines). A Null TaxFree is not tax free.
void ApplyDepotTaxFree(engine::Engine& eng, ProductLineRow& row, std::int32_t depotID, int rowNumber, int lineCount);

}  // namespace editor
