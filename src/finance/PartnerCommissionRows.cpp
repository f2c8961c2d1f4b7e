/*
 * Keeps the partner commissions of one document in memory while they are edited, and writes them
 * when asked. Rows come from storage, from choosing a partner or from a partner's level data;
 * stored rows that are replaced move to a second list until the save. Amounts are worked out on a
 * base obtained through a callback at the moment of need, so they follow the document's current
 * figures.
 */
#include "finance/PartnerCommissionRows.h"

#include <exception>
#include <sstream>

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace finance {

using rt::Variant;

// The callback may be empty; the calculations below then use a base of 0.
PartnerCommissionRows::PartnerCommissionRows(std::function<double()> commissionBase)
    : commissionBase_(std::move(commissionBase)) {}

// For SubTotal 1000, TotalDiscount 100 and TotalCost 600 the base is 300. It reads the saved
// document, not the figures being edited.
double PartnerCommissionRows::storedCommissionBase(std::int32_t documentID) {
    engine::DataLayer& db = model::dataLayer();
    model::RecordsetGuard row{db, db.GetRecordset("SELECT SubTotal, TotalDiscount, TotalCost FROM docDocument WHERE "
                                                  "DocumentID=?",
                                                  {Variant(documentID)})};
    engine::requireOpen(db, row.rs);
    if (row->eof()) return 0;
    return engine::toNumber(engine::getValue(row->value(0))) - engine::toNumber(engine::getValue(row->value(1))) -
           engine::toNumber(engine::getValue(row->value(2)));
}

// Rows on screen count even if unsaved. With none shown the database decides, so stored rows taken
// out but not yet saved still give true.
bool PartnerCommissionRows::ComissionAssigned(std::int32_t documentID) const {
    if (rows_->Count() > 0) return true;
    model::clsDocumentCommissionPartners stored;
    stored.Load(documentID);
    return stored.Count() > 0;
}

void PartnerCommissionRows::load(std::int32_t documentID) {
    clear();
    rows_->Load(documentID);
}

void PartnerCommissionRows::assignPartner(std::int32_t businessEntityID, std::int32_t user) {
    // Has to run before Clear, while the rows can still be handed over for removal.
    for (const auto& r : *rows_) takeOut(*r, user);
    rows_->Clear();
    // For the empty entry the work ends here, with no rows shown.
    if (businessEntityID <= 0) return;
    engine::DataLayer& db = model::dataLayer();
    const std::int32_t partner = engine::toId(engine::getValue(
        db.ExecuteScalar("SELECT PartnerID FROM orgPartner WHERE DeletedOn Is Null AND BusinessEntityID=?",
                         {Variant(businessEntityID)})));
    const std::int32_t stars = engine::toId(
        engine::getValue(db.ExecuteScalar("SELECT Stars FROM orgPartner WHERE PartnerID=?", {Variant(partner)})));
    // The view gives a fraction, the row holds a percentage: 0.05 becomes 5, and on a base of 2000
    // the amount is 100.
    const double fraction = engine::toNumber(
        engine::getValue(db.ExecuteScalar("SELECT Commission FROM vwcboPartnerStars WHERE ID=?", {Variant(stars)})));
    std::string key = "IDNew";
    const auto row = rows_->Add(key);
    row->PartnerID = partner;
    row->CommissionPerc = 100.0 * fraction;
    row->Amount = (commissionBase_ ? commissionBase_() : 0.0) * row->CommissionPerc / 100.0;
    stampCreated(*row, user);
}

// Adds to the rows already there instead of replacing them. A levelCommission of 5 with factors 2
// and 50 gives 5 x 2 x 50 / 100 = 5 percent.
void PartnerCommissionRows::CreateCommissionPartner(std::int32_t partnerID, std::int32_t partnerPositionID,
                                                    double factor1, double factor2, std::int32_t levelCommission,
                                                    std::int32_t partnerLevelID, const rt::Variant& partnerStatusID,
                                                    std::int32_t user) {
    std::string key = "IDNew";
    const auto row = rows_->Add(key);
    row->PartnerID = partnerID;
    row->PartnerPositionID = partnerPositionID;
    row->CommissionPerc = levelCommission * factor1 * factor2 / 100.0;
    row->LevelCommissionID = static_cast<std::int16_t>(levelCommission);
    row->PartnerLevelID = static_cast<std::int16_t>(partnerLevelID);
    row->setValue(Variant("PartnerStatusID"), partnerStatusID);
    row->Amount = (commissionBase_ ? commissionBase_() : 0.0) * row->CommissionPerc / 100.0;
    stampCreated(*row, user);
}

// Writes the rows shown first, then marks the removed ones. It opens no transaction itself, so
// undoing a partial save is up to the caller's.
void PartnerCommissionRows::save(std::int32_t documentID) {
    rememberIds();
    rows_->Save(documentID);
    removed_->SaveDelete();
}

// One line per row in list order, then the ids taken out, so a removal changes the text too.
std::string PartnerCommissionRows::snapshot() const {
    std::ostringstream out;
    for (const auto& r : *rows_)
        out << r->DocumentCommissionID << '|' << r->EmployeeID << '|' << r->PartnerID << '|'
            << rt::CStr(Variant(r->CommissionPerc)) << '|' << rt::CStr(Variant(r->Amount)) << '|' << r->PartnerLevelID
            << '|' << r->PartnerStatusID << '|' << r->LevelCommissionID << '\n';
    out << "removed:";
    for (const auto& r : *removed_) out << ' ' << r->DocumentCommissionID;
    return out.str();
}

rt::Variant PartnerCommissionRows::cellValue(int row, int, const std::string& key) const { return cellOf(row, key); }

bool PartnerCommissionRows::setCellValue(int row, int, const std::string& key, const rt::Variant& value) {
    const auto r = rowAt(row);
    if (!r) return false;
    try {
        setNumberCell(*r, key, value);
        // With an amount of 0 nothing is recomputed: a percentage typed on such a row leaves the
        // amount at 0, and typing 0 as the amount leaves the percentage.
        if (r->Amount == 0) return true;
        const double base = commissionBase_ ? commissionBase_() : 0.0;
        // On a base of 2000, an amount of 150 sets 7.5 percent, and 7.5 percent sets 150. A base
        // of 0 would divide by zero, hence the fixed 0.
        if (rt::iequals(key, "Amount"))
            r->CommissionPerc = base == 0 ? 0.0 : engine::roundValue(100.0 * r->Amount / base, 2);
        else if (rt::iequals(key, "CommissionPerc"))
            r->Amount = engine::roundValue(base * r->CommissionPerc / 100.0, 2);
        return true;
    } catch (const std::exception& e) {
        // A failed edit is shown to the user and reported as false, so the exception does not
        // reach the grid.
        ui::showExclamation(rt::describe(e), "Comisiones");
        return false;
    }
}

}  // namespace finance
