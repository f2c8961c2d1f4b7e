/*
 * Appends one document's lines and their taxes to another held in memory. Each source line becomes
 * a new destination line with a net unit price, and the tax items of its tax type, read from the
 * database, are then merged into the destination's tax lines by TaxItemID. Line and tax work go
 * together per source line, so a failure midway leaves the earlier lines complete with their
 * taxes.
 */
#include "generation/AppendDocumentItems.h"

#include <memory>
#include <string>
#include <vector>

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetail.h"
#include "model/clsDocumentTaxDetails.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace generation {

namespace {

struct TaxItemRow {
    std::int32_t TaxItemID = 0;
    double TaxPerc = 0;
    bool Retention = false;
};

// The tax items that make up one tax type. Columns are read by position (0, 2 and 3 of the
// SELECT), so a change to its column order must be matched here.
std::vector<TaxItemRow> taxItemsOf(engine::DataLayer& db, std::int16_t taxTypeID) {
    std::vector<TaxItemRow> rows;
    model::RecordsetGuard rs{db, db.GetRecordset("SELECT engTaxItem.TaxItemID, engTaxItem.TaxName, engTaxItem.TaxPerc, "
                                                 "engTaxItem.Retention FROM engTaxTypeItem INNER JOIN engTaxItem ON "
                                                 "engTaxTypeItem.TaxItemID = engTaxItem.TaxItemID WHERE "
                                                 "engTaxTypeItem.TaxTypeID=?",
                                                 {rt::Variant(taxTypeID)})};
    engine::requireOpen(db, rs.rs);
    for (; !rs->eof(); rs->MoveNext())
        rows.push_back(
            {engine::toId(rs->value(0)), engine::toNumber(engine::getValue(rs->value(2))), rt::CBool(rs->value(3))});
    return rows;
}

}  // namespace

void AppendDocumentItems(model::clsDocument& Destination, model::clsDocument& Source) {
    engine::DataLayer& db = model::dataLayer();
    const auto lines = Destination.DocumentItems();
    const auto taxLines = Destination.DocumentTaxDetails();
    const double global = Destination.DiscountGlobalPerc;
    // A copy of the source's list, so that appending a document to itself ends.
    std::vector<std::shared_ptr<model::clsDocumentItem>> source;
    for (const auto& l : *Source.DocumentItems()) source.push_back(l);

    for (const auto& L : source) {
        std::string key = "IDNew";
        const auto N = lines->Add(key);
        N->Quantity = L->Quantity;
        // Both discounts are fractions: 100 with a line discount of 0.10 and a global one of 0.05
        // gives 0.9 * 0.95 * 100 = 85.5. The line total below is computed from this rounded price.
        N->UnitPrice = engine::roundValue((1 - L->DiscountPerc) * (1 - global) * L->UnitPrice, 4);
        N->ProductKey = L->ProductKey;
        N->ProductID = L->ProductID;
        N->Description = L->Description;
        N->Total = model::TotalsCalculator::StoredLineTotal(N->Quantity, N->UnitPrice, Destination.DocRecipientID);
        N->CostPrice = L->CostPrice;
        N->TaxTypeID = L->TaxTypeID;
        N->TaxPerc = L->TaxPerc;

        for (const TaxItemRow& R : taxItemsOf(db, L->TaxTypeID)) {
            std::shared_ptr<model::clsDocumentTaxDetail> T;
            for (const auto& t : *taxLines)
                if (t->TaxItemID == R.TaxItemID) {
                    T = t;
                    break;
                }
            if (!T) {
                std::string taxKey = "IDNew";
                T = taxLines->Add(taxKey);
            }
            T->DocumentID = Destination.DocumentID;
            T->TaxItemID = R.TaxItemID;
            T->TaxName = engine::textOf(db.DLookup("TaxName", "engTaxItem", "TaxItemID=?", {rt::Variant(R.TaxItemID)}));
            // Adds to the base the tax line already has, so several lines share it. Without a
            // global discount, 200 less 0.10 gives 180, then 100 undiscounted brings it to 280,
            // and at 16 percent Amount is recomputed from the whole base as 44.8.
            T->TaxBase = engine::roundValue((1 - L->DiscountPerc) * L->Total * (1 - global) + T->TaxBase, 4);
            T->Amount = T->TaxBase * R.TaxPerc / 100;
            T->Retention = R.Retention;
        }
    }
}

}  // namespace generation
