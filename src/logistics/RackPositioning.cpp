/*
 * Edits a document's rack rows for a grid and works out the dialog's layout. open() prepares the
 * product and rack lists and proposes rows if the caller gave none. From then on cells travel as
 * plain vectors in the order of columnKeys(), the link between cell and field that rowCells,
 * writeRow and addRow share. Changes stay in the in-memory records, with deletions of stored rows
 * gathered in DocumentRacksDelete. RackLayout stands apart and computes positions from window
 * measurements alone.
 */
#include "logistics/RackPositioning.h"

#include <algorithm>
#include <unordered_map>

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/Engine.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace logistics {

namespace {

rt::Variant nowStamp() { return rt::Variant(rt::isoDateTime(rt::Now())); }

std::string cellText(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }

// The catalogue's ProductID for an exact text of a column (0 when no product has it).
rt::Variant catalogueProduct(const char* criteria, const std::string& text) {
    return model::engineGetValue(
        model::currentEngine().DLookup("ProductID", "orgProduct", criteria, {rt::Variant(text)}));
}

}  // namespace

const std::vector<std::string>& RackPositioning::columnKeys() {
    // A key's place here is its place in every cell vector, so moving or inserting one shifts what
    // the row methods exchange with the grid.
    static const std::vector<std::string> keys{"DocumentRackID", "DocumentID",  "DocumentItemID", "Quantity",
                                               "ProductKey",     "Description", "ProductID",      "ProductConditionID",
                                               "Serie",          "Lot",         "ExpirationDate", "Rack",
                                               "RackTo"};
    return keys;
}

int RackPositioning::columnOf(const std::string& key) {
    const auto& keys = columnKeys();
    const auto it = std::find(keys.begin(), keys.end(), key);
    // One is added to the 0-based place: "Quantity" is 4 and "RackTo" 13, which keeps 0 free for
    // an unknown key.
    return it == keys.end() ? 0 : static_cast<int>(it - keys.begin()) + 1;
}

void RackPositioning::open() {
    fillProductKeys();
    DepotRacks.Clear();
    DepotRacks.Load();
    // Rows handed in are kept, even an empty collection; only a null pointer leads to proposed
    // rows.
    if (!DocumentRacks) buildFirstRows();
}

void RackPositioning::fillProductKeys() {
    ProductKeys.Clear();
    if (!Products) return;
    for (const auto& p : *Products) {
        // This list is searched by key, so products without one are left out; typed() can still
        // find them by name in Products.
        if (p->ProductKey.empty()) continue;
        std::string key = "IDNew";
        auto copy = ProductKeys.Add(key);
        copy->ProductID = p->ProductID;
        copy->ProductName = p->ProductName;
        copy->ProductKey = p->ProductKey;
    }
}

void RackPositioning::buildFirstRows() {
    DocumentRacks = std::make_shared<clsDocumentRacks>();
    if (!Products) return;
    for (const auto& p : *Products) {
        double remaining = p->Quantity;
        const double pallet = p->BoxesPerPallet;
        // Each pass takes one pallet off until the rest fits: 100 with a pallet of 40 gives 40, 40
        // and 20. A quantity of 80 gives 40 and 40, as the <= stops before a row of 0 arises.
        for (;;) {
            std::string key = "IDNew";
            auto r = DocumentRacks->Add(key);
            r->DocumentItemID = p->AltID;
            r->DocumentID = DocumentID;
            r->CreatedOn = nowStamp();
            r->CreatedBy = model::engineUserID();
            r->ProductID = p->ProductID;
            r->Description = p->ProductName;
            r->ProductKey = p->ProductKey;
            // Without a pallet size the whole quantity goes on one row (splitting would not end).
            if (remaining <= pallet || pallet <= 0) {
                r->Quantity = remaining;
                break;
            }
            r->Quantity = pallet;
            remaining -= pallet;
        }
    }
}

std::vector<rt::Variant> RackPositioning::rowCells(int n) const {
    std::vector<rt::Variant> cells;
    if (!DocumentRacks || n < 1 || n > DocumentRacks->Count()) return cells;
    const auto r = DocumentRacks->Item(rt::Variant(n));
    for (const auto& key : columnKeys()) cells.push_back(r->Value(rt::Variant(key)));
    return cells;
}

void RackPositioning::writeRow(int n, const std::vector<rt::Variant>& cells) {
    if (!DocumentRacks || n < 1 || n > DocumentRacks->Count()) return;
    const auto r = DocumentRacks->Item(rt::Variant(n));
    const auto& keys = columnKeys();
    // The shorter list ends the loop: with 4 cells, only the fields up to Quantity are written and
    // the others keep their values.
    for (std::size_t i = 0; i < keys.size() && i < cells.size(); ++i) r->setValue(rt::Variant(keys[i]), cells[i]);
}

void RackPositioning::addRow(const std::vector<rt::Variant>& cells) {
    if (!DocumentRacks) DocumentRacks = std::make_shared<clsDocumentRacks>();
    std::string key = "IDNew";
    auto r = DocumentRacks->Add(key);
    const auto& keys = columnKeys();
    for (std::size_t i = 0; i < keys.size() && i < cells.size(); ++i) r->setValue(rt::Variant(keys[i]), cells[i]);
    // Set after the cells, because they include a DocumentID that would otherwise replace the
    // dialog's own.
    r->DocumentID = DocumentID;
    r->CreatedOn = nowStamp();
    r->CreatedBy = model::engineUserID();
}

void RackPositioning::deleteRow(int n) {
    if (!DocumentRacks || n < 1 || n > DocumentRacks->Count()) return;
    const auto r = DocumentRacks->Item(rt::Variant(n));
    // An ID above 0 marks a stored row; a row never saved has nothing to delete in the database
    // and just leaves the list.
    if (r->DocumentRackID > 0) {
        if (!DocumentRacksDelete) DocumentRacksDelete = std::make_shared<clsDocumentRacks>();
        std::string key = r->Key;
        auto removal = DocumentRacksDelete->Add(key);
        removal->DocumentRackID = r->DocumentRackID;
        removal->DeletedOn = nowStamp();
        removal->DeletedBy = model::engineUserID();
    }
    DocumentRacks->Remove(rt::Variant(n));
}

std::optional<RackPositioning::ProductCells> RackPositioning::typed(const std::string& column,
                                                                    const std::string& text) const {
    if (text.empty()) return std::nullopt;
    ProductCells cells;
    if (column == "ProductKey") {
        if (auto p = ProductKeys.GetProductKey(text)) {
            cells.ProductID = rt::Variant(p->ProductID);
            cells.Description = rt::Variant(p->ProductName);
            return cells;
        }
        // A catalogue match yields just the ProductID, so Description stays unset, unlike a match
        // in the document's own list.
        cells.ProductID = catalogueProduct("ProductKey=?", text);
        return cells;
    }
    if (column == "Description") {
        // Products is searched rather than ProductKeys so that a product without a key is found
        // too; its ProductKey cell is then blank.
        if (auto p = Products ? Products->GetProductName(text) : nullptr) {
            cells.ProductID = rt::Variant(p->ProductID);
            cells.ProductKey = rt::Variant(p->ProductKey);
            return cells;
        }
        cells.ProductID = catalogueProduct("DeletedOn is Null AND ProductName=?", text);
        return cells;
    }
    return std::nullopt;
}

std::optional<RackPositioning::ProductCells> RackPositioning::chosen(const std::string& column,
                                                                     const std::string& productKey) const {
    if (column != "ProductKey" && column != "Description") return std::nullopt;
    const auto p = ProductKeys.GetProductKey(productKey);
    if (!p) return std::nullopt;  // a product without key has no entry to resolve from
    ProductCells cells;
    cells.ProductID = rt::Variant(p->ProductID);
    if (column == "Description")
        cells.ProductKey = rt::Variant(p->ProductKey);
    else
        cells.Description = rt::Variant(p->ProductName);
    return cells;
}

std::vector<RackPositioning::SummaryRow> RackPositioning::summary() const {
    std::vector<SummaryRow> rows;
    std::unordered_map<std::string, std::size_t> byKey;
    auto rowOf = [&](const std::string& key, const std::string& name) -> SummaryRow& {
        // try_emplace stores rows.size() only for a new key, and push_back then fills that index.
        // Indexes are kept because references into the vector can go stale when it grows; for the
        // same reason a returned reference must be used before the next call.
        const auto [it, added] = byKey.try_emplace(key, rows.size());
        if (added) rows.push_back(SummaryRow{key, 0, 0, 0, name});
        return rows[it->second];
    };
    if (Products)
        for (const auto& p : *Products) rowOf(p->ProductKey, p->ProductName).DocumentQuantity += p->Quantity;
    if (DocumentRacks)
        for (const auto& r : *DocumentRacks) {
            // A key found on rows but not in Products gets its own line with document quantity 0.
            // For a document quantity of 100, rows of 40 on a rack and 60 without one give 100,
            // 100 and 40.
            SummaryRow& row = rowOf(r->ProductKey, r->Description);
            row.RackQuantity += r->Quantity;
            if (!r->Rack.empty()) row.AssignedQuantity += r->Quantity;
        }
    return rows;
}

std::vector<std::pair<std::string, std::string>> RackPositioning::conditions() {
    std::vector<std::pair<std::string, std::string>> out;
    model::RecordsetGuard q = model::openQuery("SELECT ID, Value FROM vwcboProductCondition ORDER BY ID");
    for (; !q->eof(); q->MoveNext()) out.emplace_back(cellText(q->value(0)), cellText(q->value(1)));
    return out;
}

int RackLayout::listWidth(int columnWidth, int outerWidth, int innerWidth, int least) {
    // An outer width of 12000 over an inner 8000 is 1.5, so a column of 6000 gives 4000 + 55 =
    // 4055. An inner width of 0 makes the ratio 1.
    const double ratio = innerWidth > 0 ? static_cast<double>(outerWidth) / innerWidth : 1.0;
    const int width = static_cast<int>(columnWidth / (ratio > 0 ? ratio : 1.0)) + 55;
    return std::max(width, least);
}

RackLayout RackLayout::of(const In& in) {
    RackLayout out;
    out.bandLeft = -30;
    out.bandWidth = in.width + 2000;
    out.bandTop = in.height - 1260;
    out.gridWidth = in.width - in.gridLeft - 345;
    out.summaryWidth = out.gridWidth;
    // The fixed amounts keep the summary's lower edge 405 above the band. With height 9000,
    // gridTop 600 and summaryHeight 1500, the grid is 4935 high, the summary runs from 5835 to
    // 7335 and the band starts at 7740.
    out.gridHeight = in.height - in.gridTop - 1365 - in.summaryHeight - 600;
    out.summaryTop = in.gridTop + out.gridHeight + 300;
    out.descriptionWidth = out.gridWidth - in.otherColumnsWidth - 600;
    out.nameListWidth = listWidth(out.descriptionWidth, in.width, in.innerWidth, 3500);
    out.buttonsTop = out.bandTop + 150;
    out.cancelLeft = in.width - in.cancelWidth - 315;
    // Buttons are placed from the right edge inwards, so cancelLeft must be set first; OK ends 75
    // before it.
    out.okLeft = out.cancelLeft - in.okWidth - 75;
    return out;
}

}  // namespace logistics
