/*
 * Builds the queries behind the dialog's four lists and writes the picked keys on the selected
 * documents. CapturaRapida drives the write: it parses the ids, calls the caller's pick function,
 * flags the list for refresh and hands ids and choice to applyQuickCapture. A standard exception
 * at any of these steps ends in a message to the user and does not reach the caller.
 */
#include "generation/CapturaRapida.h"

#include <exception>
#include <utility>

#include "host/IdList.h"
#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "runtime/DateTime.h"

namespace generation {

// A depot marked shared (-1) is listed for whichever company is asked for, another one just for
// its owner.
std::string quickCaptureDepotSql(std::int32_t OwnedBusinessEntityID) {
    return "SELECT DepotID, DepotName FROM orgDepot WHERE DeletedOn is Null AND (DepotShared=-1 OR "
           "OwnedBusinessEntityID = " +
           std::to_string(OwnedBusinessEntityID) + ") ORDER BY DepotName";
}

std::string quickCaptureSalesRepSql(std::int32_t OwnedBusinessEntityID) {
    return "SELECT ContactID, ContactName FROM [vwQTVEmployeeList] WHERE StatusName='ACTIVO' AND SalesPosition=-1 AND "
           "BusinessEntityID=" +
           std::to_string(OwnedBusinessEntityID) + " AND Deleted=0 ORDER BY ContactName";
}

// 5 March 2024 gives 2024 * 10000 + 3 * 100 + 5 = 20240305, so comparing the numbers compares the
// dates.
std::string quickCaptureProjectSql(double today) {
    // The dates compare as YYYYMMDD numbers, as the stored text's first ten characters give them.
    const std::string day = std::to_string(rt::Year(today) * 10000 + rt::Month(today) * 100 + rt::Day(today));
    return "SELECT ProjectID, ProjectName FROM orgProject WHERE DeletedOn is Null "
           " AND (DateBegin is Null OR Format(DateBegin,'YYYYMMDD') <= " +
           day + ") AND (DateEnd is Null OR Format(DateEnd,'YYYYMMDD') >= " + day + ")  ORDER BY ProjectName";
}

std::string quickCaptureCostCenterSql() {
    return "SELECT CostCenterID, CostCenterName FROM orgCostCenter WHERE DeletedOn is Null ORDER BY CostCenterName";
}

void applyQuickCapture(engine::DataLayer& db, const std::vector<std::int32_t>& DocumentIDs,
                       const QuickCaptureChoice& choice) {
    // The SET text and its values grow together and in the same order, as the placeholders are
    // bound by position: depot 7 and project 3 give "DepotID=?, ProjectID=?" with 7 and 3.
    std::string set;
    engine::Params values;
    for (const auto& [column, key] :
         {std::pair{"DepotID", choice.DepotID}, std::pair{"SalesRepContactID", choice.SalesRepContactID},
          std::pair{"CostCenterID", choice.CostCenterID}, std::pair{"ProjectID", choice.ProjectID}}) {
        if (key <= 0) continue;
        set += std::string(set.empty() ? "" : ", ") + column + "=?";
        values.emplace_back(key);
    }
    if (set.empty() || DocumentIDs.empty()) return;
    constexpr std::size_t kIdsPerStatement = 400;  // well under a statement's bound-value limit
    engine::Transaction unit(db);
    // 1000 ids go out as statements of 400, 400 and 200; the commit after the loop keeps them
    // together.
    for (std::size_t from = 0; from < DocumentIDs.size(); from += kIdsPerStatement) {
        const std::size_t to = std::min(DocumentIDs.size(), from + kIdsPerStatement);
        // Each statement starts again from the SET values, which stand before the ids in its text;
        // at most 4 + 400 values are bound.
        engine::Params params = values;
        std::string sql = "UPDATE docDocument SET " + set + " WHERE DocumentID IN (";
        for (std::size_t i = from; i < to; ++i) {
            sql += i > from ? ",?" : "?";
            params.emplace_back(DocumentIDs[i]);
        }
        db.ExecuteNonQuery(sql + ")", params);
    }
    unit.commit();
}

void CapturaRapida(std::string_view AllIDs, const std::function<std::optional<QuickCaptureChoice>()>& pick) {
    try {
        const std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
        if (ids.empty()) {
            model::showInformation(kQuickCaptureTitle, "Tiene que seleccionar al menos un documento en la lista");
            return;
        }
        const std::optional<QuickCaptureChoice> choice = pick();
        // Set before the write, so the flag stands even when the write raises.
        document::moduleState().MustRefreshList = -1;
        if (choice) applyQuickCapture(model::dataLayer(), ids, *choice);
    } catch (const std::exception& e) {
        model::showFailure(kQuickCaptureTitle, e);
    }
}

}  // namespace generation
