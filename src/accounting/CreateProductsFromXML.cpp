/*
 * Goes through a document's lines once, tidying the product key and then inserting an orgProduct
 * row where the lookup finds none. The tidied key is written back to the line before the lookup,
 * so search and insert use the same value. Each row is inserted before the next line is examined,
 * which is how repeats within one document are caught.
 */
#include "accounting/CreateProductsFromXML.h"

#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "registration/GeneratedDocumentLines.h"
#include "registration/SatRegisterRows.h"
#include "runtime/Text.h"

namespace accounting {

namespace {

constexpr std::int64_t kProductKeyWidth = 50;
constexpr std::int64_t kProductNameWidth = 255;

// Whether the catalogue already holds the line's product, as the flag says to look for it.
bool productsFromXMLKnown(engine::DataLayer& db, const model::clsDocumentItem& line, bool useProductKey) {
    // With the flag set, a line without a key is compared only with products that have no key
    // either, so a keyed product of the same name does not count as a match.
    rt::Variant found;
    if (useProductKey && !line.ProductKey.empty())
        found = db.ExecuteScalar("SELECT ProductID FROM orgProduct WHERE ProductKey=? AND DeletedOn is Null",
                                 {rt::Variant(line.ProductKey)});
    else if (useProductKey)
        found = db.ExecuteScalar("SELECT ProductID FROM orgProduct WHERE ProductKey is Null AND ProductName=?",
                                 {rt::Variant(line.Description)});
    else
        found =
            db.ExecuteScalar("SELECT ProductID FROM orgProduct WHERE ProductName=?", {rt::Variant(line.Description)});
    return !found.isNull() && !found.isEmpty();
}

}  // namespace

void CreateProductsFromXML(model::clsDocument& doc, bool useProductKey) {
    engine::Engine& eng = model::currentEngine();
    auto& db = eng.db();
    const bool customerInvoice =
        doc.DocumentTypeID == model::DocKind::Invoice && doc.DocRecipientID == model::Recipient::Customer;
    for (const auto& line : *doc.DocumentItems()) {
        // Trimming comes before the cut, so leading spaces do not use up the 50 characters. A key
        // made only of spaces becomes empty, and the line is then handled by its description.
        if (useProductKey && !line->ProductKey.empty())
            line->ProductKey = rt::Left(rt::Trim(line->ProductKey), kProductKeyWidth);
        // Placed after the key is tidied, because that step applies to lines of other documents
        // too.
        if (!customerInvoice || line->ProductID != 0) continue;
        if (productsFromXMLKnown(db, *line, useProductKey)) continue;
        registration::SatColumns product{{"ProductTypeID", rt::Variant(std::int32_t{1})}};
        // A missing key is stored as null, not as empty text, since the lookup tests for
        // "ProductKey is Null".
        if (useProductKey)
            product.emplace_back("ProductKey",
                                 line->ProductKey.empty() ? rt::Variant::null() : rt::Variant(line->ProductKey));
        product.emplace_back("ProductName", rt::Variant(rt::Left(line->Description, kProductNameWidth)));
        product.emplace_back("TaxTypeID", rt::Variant(line->TaxTypeID));
        product.emplace_back("TaxPerc", rt::Variant(line->TaxPerc));
        product.emplace_back("CurrencyID", rt::Variant(doc.CurrencyID));
        product.emplace_back("AvailableForSale", registration::storedBool(true));
        if (!line->Unit.empty()) {
            registration::addProductUnit(eng, line->Unit);
            product.emplace_back("Unit", rt::Variant(line->Unit));
        }
        product.emplace_back("PriceList", rt::Variant(line->UnitPrice));
        product.emplace_back("CreatedOn", registration::storedNow());
        product.emplace_back("CreatedBy", rt::Variant(eng.UserID()));
        registration::insertSatRow(db, "orgProduct", product);
    }
}

}  // namespace accounting
