/*
 * Runs from the id list through a confirmation to cleanOrder, which handles one order per
 * transaction. There the deliverable items tell how much of each line is pending, and a negative
 * copy of the line cancels that rest, so the ordered line keeps its own quantity. The order is
 * then saved and its stock effects are recomputed before the commit. The final message counts the
 * orders that were changed, not those selected.
 */
#include "logistics/CleanPartialOrders.h"

#include <exception>
#include <memory>
#include <vector>

#include "host/IdList.h"
#include "logistics/RefreshDeliveryItems.h"
#include "logistics/clsDeliverItems.h"
#include "model/EngineAccess.h"
#include "model/StoredDocumentTotals.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"

namespace logistics {

namespace {

// Rests up to this size count as nothing pending, which keeps rounding residue of doubles from
// producing tiny negative lines.
constexpr double kRestTolerance = 1e-6;
// Column numbers start at 1, and the copy loop relies on this order: the first column is the
// line's id, which has to be reset after copying.
constexpr int kCopiedColumns = 90;  // DocumentItemID .. IEPSNoDesglosado

std::string updatedText(int count) {
    if (count == 0) return "Ningún registro actualizado";
    if (count == 1) return "1 registro actualizado";
    return std::to_string(count) + " registros actualizados";
}

// The rest of a line's item in the line's own units: a kit line counts kits, its component item
// counts component units.
double restInLineUnits(engine::Engine& eng, const model::clsDocumentItem& line, const clsDeliverItem& item) {
    const double rest = item.pending();
    if (item.ProductID == line.ProductID || line.ProductID == 0) return rest;
    // For a kit line the rest is divided by the components per kit: 6 units pending at 2 per kit
    // are 3 kits. Without a usable component quantity the rest is returned undivided, which also
    // avoids dividing by zero.
    const double perKit = engine::toNumber(
        engine::getValue(eng.Dlookupvalue("Quantity", "orgProductComponent", "ProductID=? AND ComponentProductID=?",
                                          {rt::Variant(line.ProductID), rt::Variant(item.ProductID)})));
    return perKit > kRestTolerance ? rest / perKit : rest;
}

// Closes one order; true when a line was added.
bool cleanOrder(engine::Engine& eng, std::int32_t id) {
    engine::DataLayer& db = eng.db();
    // Covers the lines, the agenda rows and the stock effects of this order together; an exception
    // before the commit undoes all three.
    engine::Transaction unit(db);
    model::clsDocument order;
    order.DocumentID = id;
    order.Load();
    bool changed = false;
    if (order.StatusDeliveredID != engine::deliveryStatus::kNotDelivered) {
        const std::shared_ptr<model::clsDocumentItems> lines = order.DocumentItems();
        clsDeliverItems items;
        RefreshDeliveryItems(order.DocumentID, *lines, items);
        const bool mustBeDelivered =
            engine::toNumber(
                engine::getValue(rt::Variant(eng.GetModuleParameter(order.ModuleID, "ItemMustBeDelivered")))) != 0;
        // Taken once, so every agenda row retired for this order carries the same time.
        const std::string now = rt::Format(rt::Variant::date(rt::Now()), "YYYY-MM-DD HH:NN:SS");
        // The lines as loaded: the negative copies appended below are not walked.
        std::vector<std::shared_ptr<model::clsDocumentItem>> loaded(lines->begin(), lines->end());
        for (const auto& line : loaded) {
            const auto item = items.GetDeliveryItem(line->DocumentItemID);
            // The negated comparison also skips a pending value that is not a number. Lines
            // without MustBeDelivered are left alone.
            if (!item || !(item->pending() > kRestTolerance) || !line->MustBeDelivered) continue;
            changed = true;
            // Set again for each line because Add takes the key by reference and may change it.
            std::string key = "IDNew";
            const auto copy = lines->Add(key);
            // Through Value, so that the save sees the line changed.
            line->setValue(rt::Variant("MustBeDelivered"), rt::Variant(mustBeDelivered));
            // Runs after MustBeDelivered was set on the line, so the copy receives the new flag as
            // well.
            for (int column = 1; column <= kCopiedColumns; ++column)
                copy->setValue(rt::Variant(column), line->Value(rt::Variant(column)));
            // The loop copied the original line's id too; with 0 the copy is a new record instead
            // of a second reference to the stored line.
            copy->DocumentItemID = 0;
            // Overwrites the copied quantity: a rest of 6 in the line's units gives -6.
            copy->Quantity = -restInLineUnits(eng, *line, *item);
            // The copied total belonged to the full quantity, so it is worked out again from the
            // negative one, with the coefficient of the original line.
            copy->Total = model::TotalsCalculator::StoredLineTotal(
                copy->Quantity, copy->UnitPrice, order.DocRecipientID, model::extraFieldsCoefficient(*line));
            // Retires only agenda rows that are still live, so earlier deletions keep their own
            // date and user.
            db.ExecuteNonQuery(
                "UPDATE docDocumentDeliveryAgenda SET DeletedOn = ?, DeletedBy = ? WHERE "
                "DocumentItemID=? AND DeletedOn Is Null",
                {rt::Variant(now), rt::Variant(eng.UserID()), rt::Variant(line->DocumentItemID)});
        }
        order.Save();
    }
    // Reads the order by id, so it comes after the save, and before the commit so that both stand
    // or fall together. It also runs for an order whose lines were not touched.
    eng.AffectStockNew(id);
    unit.commit();
    return changed;
}

}  // namespace

void CleanPartialOrders(const std::string& AllIDs) {
    try {
        // Parsing the whole list first means a bad entry stops the tool before the question and
        // before any order is changed.
        const std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
        if (ids.empty()) {
            ui::showInfo("Tiene que seleccionar al menos un documento", "Documento");
            return;
        }
        if (!ui::askYesNo("¿Está seguro de limpiar los pedidos seleccionados?", "Documento")) return;
        engine::Engine& eng = model::currentEngine();
        int count = 0;
        // The first failing order ends the loop through the exception, and the message with the
        // count is then not shown.
        for (const std::int32_t id : ids)
            if (cleanOrder(eng, id)) ++count;
        ui::showInfo(updatedText(count), "Documento");
    } catch (const std::exception& e) {
        ui::showInfo(e.what(), "CleanPartialOrders");
    }
}

}  // namespace logistics
