#include "model/clsDocumentItems.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "model/DocumentVersionHold.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/TotalsCalculator.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"
#include "runtime/Text.h"

namespace model {

RT_REGISTER_CLASS("Document.clsDocumentItems", clsDocumentItems);

bool clsDocumentItems::saveChanges(const clsDocumentItem& l, std::int32_t n, std::int32_t documentID) const {
    if (l.mustBeWritten() || l.LineNumber != n || l.DocumentID != documentID) return true;
    if ((AssignLotToEachItem == 1 || AssignLotToEachItem == 2) && l.Lot.empty()) return true;
    if (AssignLotToEachItem == 2 && l.ExpirationDate.isEmpty()) return true;
    return l.QuantityInit != l.Quantity;
}

clsDocumentItems::LinesState::Line clsDocumentItems::stateOf(const std::shared_ptr<clsDocumentItem>& l) {
    return {l,      l->DocumentItemID, l->ProductID,    l->DocumentID,  l->LineNumber,
            l->Lot, l->ExpirationDate, l->QuantityInit, l->storedMark()};
}

std::vector<clsDocumentItems::Candidate> clsDocumentItems::candidates(std::int32_t documentID) const {
    std::vector<Candidate> out;
    const bool lots = AssignLotToEachItem == 1 || AssignLotToEachItem == 2;
    if (!visitAll_ && changes_.complete() && !lots && documentID == storedDocumentID_) {
        // The logged lines, found by their keys: a line whose key no longer finds it (a key
        // written since it was added) sends the save back to visiting every line.
        const std::shared_ptr<clsDocumentItem>* first = items_.empty() ? nullptr : &*items_.begin();
        bool found = true;
        out.reserve(changes_.records().size());
        for (Record* r : changes_.records()) {
            const auto* line = static_cast<const clsDocumentItem*>(r);
            const std::shared_ptr<clsDocumentItem>* slot = items_.find(line->Key);
            if (!slot || slot->get() != line) {
                found = false;
                break;
            }
            out.emplace_back(slot, static_cast<std::int32_t>(slot - first) + 1);
        }
        if (found) {
            std::sort(out.begin(), out.end(),
                      [](const Candidate& a, const Candidate& b) { return a.second < b.second; });
            out.erase(std::unique(out.begin(), out.end(),
                                  [](const Candidate& a, const Candidate& b) { return a.second == b.second; }),
                      out.end());
            return out;
        }
        out.clear();
    }
    out.reserve(static_cast<std::size_t>(items_.count()));
    std::int32_t n = 0;
    for (const auto& l : items_) out.emplace_back(&l, ++n);
    return out;
}

clsDocumentItems::LinesState clsDocumentItems::saveState() const {
    LinesState state;
    for (const auto& [slot, n] : candidates(storedDocumentID_))
        if (saveChanges(**slot, n, storedDocumentID_)) state.lines.push_back(stateOf(*slot));
    return state;
}

void clsDocumentItems::restoreState(const LinesState& state) {
    // The lines put back are no longer as a save left them, and not all of them are logged.
    visitAll_ = true;
    for (const LinesState::Line& s : state.lines) {
        clsDocumentItem& l = *s.line;
        l.DocumentItemID = s.DocumentItemID;
        l.ProductID = s.ProductID;
        l.DocumentID = s.DocumentID;
        l.LineNumber = s.LineNumber;
        l.Lot = s.Lot;
        l.ExpirationDate = s.ExpirationDate;
        l.QuantityInit = s.QuantityInit;
        l.setStoredMark(s.Mark);
    }
}

void clsDocumentItems::setModuleID(std::int32_t moduleID) {
    moduleID_ = moduleID;
    for (const auto& line : items_) line->setModuleID(moduleID);
}

std::shared_ptr<clsDocumentItem> clsDocumentItems::Add(std::string& Key, std::int16_t Index) {
    auto line = std::make_shared<clsDocumentItem>();
    const std::int32_t n = takeNewRecordKey(Key, items_, newKeysHeld_);
    line->Key = Key;
    line->isDirty = true;
    line->setModuleID(moduleID_);
    if (Index > 0)
        items_.add(line, Key, rt::Locator(static_cast<int>(Index)));
    else
        items_.add(line, Key);
    if (n < 0) newKeysHeld_ = n;
    if (Key.compare(0, 2, "ID") == 0) line->DocumentItemID = n;
    // Watched once it is held. A line inserted before others moves their numbers.
    line->watchChanges(&changes_);
    if (Index > 0)
        visitAll_ = true;
    else
        changes_.note(*line);
    return line;
}

clsDocumentItems::~clsDocumentItems() {
    for (const auto& line : items_) line->watchChanges(nullptr);
}

void clsDocumentItems::removed(clsDocumentItem& line) noexcept {
    line.watchChanges(nullptr);
    changes_.clear();
    visitAll_ = true;
}

void clsDocumentItems::clearing() noexcept {
    for (const auto& line : items_) line->watchChanges(nullptr);
    changes_.clear();
    visitAll_ = false;
}

void clsDocumentItems::Load(std::int32_t DocumentID) {
    if (DocumentID <= 0) return;
    const int costDecimals = TotalsCalculator::CostDecimalsSetting();
    loadList<clsDocumentItem>(
        *this,
        "SELECT docDocumentItem.*, orgProduct.Cuota, orgProduct.CuotaIVAsIEPS, CategoryName & "
        "iif(vwQTVFinancialRefExpenseList.ItemName & ''<>'',' - ',Null) & vwQTVFinancialRefExpenseList.ItemName AS "
        "ExpenseName, vwcboPayrollType.Value as PayrollType"
        " FROM ((docDocumentItem LEFT JOIN vwQTVFinancialRefExpenseList ON docDocumentItem.ExpenseTypeID = "
        "vwQTVFinancialRefExpenseList.ExpenseID) LEFT JOIN vwcboPayrollType ON docDocumentItem.PayrollTypeID = "
        "vwcboPayrollType.ID) LEFT JOIN orgProduct ON docDocumentItem.ProductID = orgProduct.ProductID"
        " Where docDocumentItem.DeletedOn is null and docDocumentItem.DocumentID = ?"
        " ORDER BY docDocumentItem.LineNumber",
        {rt::Variant(DocumentID)}, "DocumentItemID",
        [this, costDecimals](clsDocumentItem& line, const engine::RowValues&) {
            // The row's DocumentItemID came in with its columns; the line holds its stored row
            // (the cost worked out below counts as a change when it differs from the stored one).
            line.markStored();
            if (line.ProductKey == "INTEREST") UseInterest = true;
            line.assign(line.TotalCost, TotalsCalculator::LineCost(line.Quantity, line.CostPrice, costDecimals));
        });
    storedDocumentID_ = DocumentID;
    // The first save after a load visits every line (their numbers and starting quantities).
    visitAll_ = true;
}

void clsDocumentItems::Save(std::int32_t DocumentID) {
    engine::DataLayer& db = dataLayer();
    LinesState kept;
    try {
        // Any failure takes the whole save back (the lines' memory with it).
        engine::Transaction tx(db, engine::Transaction::FailedStatement::EndsTheLevel);
        // The settings, the insertion cursor (new lines are added through one cursor for the
        // whole list; stored lines are changed through it by their keys) and the start of a new
        // lot are taken when a line first needs them.
        std::optional<clsDocumentItem::SaveSettings> settings;
        std::unique_ptr<RecordsetGuard> cursor;  // braced, not emplaced: older clang cannot emplace an aggregate
        Record::NewRowColumns cursorColumns;     // what the cursor's new rows have written
        double today = 0;
        std::string lotStart;
        std::vector<clsDocumentItem*> written;
        const auto lines = candidates(DocumentID);
        // Lines written move the document's version once, at the end (one line moves it alone).
        std::optional<DocumentVersionHold> version;
        if (lines.size() > 1) version.emplace(db, DocumentID);
        std::size_t newLines = 0;
        for (const auto& [slot, n] : lines)
            if ((*slot)->DocumentItemID <= 0) ++newLines;
        kept.lines.reserve(newLines);
        for (const auto& [slot, n] : lines) {
            const std::shared_ptr<clsDocumentItem>& line = *slot;
            clsDocumentItem& l = *line;
            // A stored line that nothing changed (its number included) is left as it is.
            if (!saveChanges(l, n, DocumentID)) continue;
            kept.lines.push_back(stateOf(line));
            l.assign(l.DocumentID, DocumentID);
            l.assign(l.LineNumber, static_cast<std::int16_t>(n));
            const bool lots = AssignLotToEachItem == 1 || AssignLotToEachItem == 2;
            if (today == 0 && ((lots && l.Lot.empty()) || (AssignLotToEachItem == 2 && l.ExpirationDate.isEmpty())))
                today = rt::Today();
            if (lots && l.Lot.empty()) {
                if (lotStart.empty())
                    lotStart = rt::Mid(rt::Format(rt::Variant::date(today), "YYYYMMDD"), 3) +
                               rt::Format(rt::Variant(DocumentID), "00000");
                l.assign(l.Lot, lotStart + rt::Format(rt::Variant(n), "00"));
            }
            if (AssignLotToEachItem == 2 && l.ExpirationDate.isEmpty()) {
                l.ExpirationDate = rt::Variant(rt::isoDate(rt::DateAdd("yyyy", 2, today)));
                l.markChanged();
            }
            l.QuantityInit = l.Quantity;
            if (!l.mustBeWritten()) continue;
            if (!settings) settings = clsDocumentItem::readSaveSettings();
            if (!cursor) {
                cursor.reset(new RecordsetGuard{
                    db, db.GetRecordset("SELECT * FROM [docDocumentItem] WHERE [DocumentItemID] is Null",
                                        engine::Access::Updatable)});
                // New lines go several to an INSERT: any failure takes the whole save back.
                cursor->rs->holdInserts();
            }
            l.saveRow(*settings, cursor->rs.get(), &cursorColumns);
            written.push_back(&l);
        }
        if (cursor) cursor->rs->flushInserts();
        cursor.reset();
        if (version) version->release();
        tx.commit();
        for (clsDocumentItem* line : written) line->markStored();
        storedDocumentID_ = DocumentID;
        // Every line is now as this save left it.
        changes_.clear();
        visitAll_ = false;
    } catch (const std::exception& e) {
        restoreState(kept);
        rt::raiseAs(e, "DocumentItem.Save");
    }
}

void clsDocumentItems::RemoveDelete() {
    engine::Transaction tx(dataLayer());
    for (const auto& line : items_) line->Delete();
    tx.commit();
}

void clsDocumentItems::LoadImport() {
    RecordsetGuard q = openQuery("SELECT * FROM [ImportDocumentItem] ORDER BY LineNumber");
    engine::Recordset& rs = *q;
    if (rs.eof()) return;
    clsDocumentItem probe;
    Record::RowBinding binding = probe.bind(rs);
    // Every column but DocumentItemID is copied into the new line. The import fills only the
    // columns it pairs: a Null column is no value (a flag left Null would stop the import).
    // LineNumber only orders the staged rows (a save numbers the lines again), so it stays out:
    // a sheet may hold more rows than a line's number counts.
    binding.drop("DocumentItemID");
    binding.drop("LineNumber");
    std::shared_ptr<clsDocumentItem> last;
    while (!rs.eof()) {
        std::string key = "IDNew";
        last = Add(key);
        last->readRow(rs, binding, true);
        last->isDirty = true;
        rs.MoveNext();
    }
    if (last) last->ApplyGlobalDiscount = true;
}

const rt::MemberTable& clsDocumentItems::memberTable() const {
    using C = clsDocumentItems;
    static const rt::MemberTable table = [] {
        rt::MemberTable t{
            rt::field("UseInterest", &C::UseInterest),
            rt::field("AssignLotToEachItem", &C::AssignLotToEachItem),
            rt::property("ModuleID", &C::ModuleID, &C::setModuleID),
            rt::method("Add", &C::Add, rt::Required{1}),
            rt::method("Load", &C::Load),
            rt::method("Save", &C::Save),
            rt::method("RemoveDelete", &C::RemoveDelete),
            rt::method("LoadImport", &C::LoadImport),
        };
        addCollectionMembers<C>(t, false);
        return t;
    }();
    return table;
}

}  // namespace model
