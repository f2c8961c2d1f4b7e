#include "clsDocumentItems.h"

#include "EngineAccess.h"
#include "RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Text.h"
#include "runtime/Registry.h"

namespace model {

RT_REGISTER_CLASS("Document.clsDocumentItems", clsDocumentItems);

clsDocumentItems::LinesState clsDocumentItems::saveState() const {
    LinesState state;
    state.lines.reserve(static_cast<std::size_t>(Count()));
    for (const auto& l : items_)
        state.lines.push_back({l->DocumentItemID, l->ProductID, l->DocumentID, l->LineNumber, l->Lot,
                               l->ExpirationDate, l->QuantityInit, l->storedMark()});
    return state;
}

void clsDocumentItems::restoreState(const LinesState& state) {
    std::size_t i = 0;
    for (const auto& l : items_) {
        if (i >= state.lines.size()) break;
        const LinesState::Line& s = state.lines[i++];
        l->DocumentItemID = s.DocumentItemID;
        l->ProductID = s.ProductID;
        l->DocumentID = s.DocumentID;
        l->LineNumber = s.LineNumber;
        l->Lot = s.Lot;
        l->ExpirationDate = s.ExpirationDate;
        l->QuantityInit = s.QuantityInit;
        l->setStoredMark(s.Mark);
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
    return line;
}

void clsDocumentItems::Load(std::int32_t DocumentID) {
    if (DocumentID <= 0) return;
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
        {rt::Variant(DocumentID)}, "DocumentItemID", [this](clsDocumentItem& line, engine::Recordset&) {
            // The row's DocumentItemID came in with its columns; the line holds its stored row
            // (the cost worked out below counts as a change when it differs from the stored one).
            line.markStored();
            if (line.ProductKey == "INTEREST") UseInterest = true;
            line.TotalCost = line.CostPrice * line.Quantity;
        });
}

void clsDocumentItems::Save(std::int32_t DocumentID) {
    engine::DataLayer& db = dataLayer();
    const LinesState kept = saveState();
    try {
        engine::Transaction tx(db);
        const clsDocumentItem::SaveSettings settings = clsDocumentItem::readSaveSettings();
        // New lines are added through one insertion cursor for the whole list.
        RecordsetGuard cursor{db, db.GetRecordset("SELECT * FROM [docDocumentItem] WHERE [DocumentItemID] is Null",
                                                  engine::Access::Updatable)};
        const double today = rt::Today();
        const std::string lotDate = rt::Mid(rt::Format(rt::Variant::date(today), "YYYYMMDD"), 3);
        const std::string lotDocument = rt::Format(rt::Variant(DocumentID), "00000");
        std::vector<clsDocumentItem*> written;
        std::int32_t n = 0;
        for (const auto& line : items_) {
            ++n;
            line->DocumentID = DocumentID;
            line->LineNumber = static_cast<std::int16_t>(n);
            if ((AssignLotToEachItem == 1 || AssignLotToEachItem == 2) && line->Lot.empty())
                line->Lot = lotDate + lotDocument + rt::Format(rt::Variant(n), "00");
            if (AssignLotToEachItem == 2 && line->ExpirationDate.isEmpty())
                line->ExpirationDate = rt::Variant(rt::isoDate(rt::DateAdd("yyyy", 2, today)));
            line->QuantityInit = line->Quantity;
            // A stored line that nothing changed (its number included) keeps its row.
            if (!line->mustBeWritten()) continue;
            line->saveRow(settings, cursor.rs.get());
            written.push_back(line.get());
        }
        tx.commit();
        for (clsDocumentItem* line : written) line->markStored();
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
    binding.drop("DocumentItemID");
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
