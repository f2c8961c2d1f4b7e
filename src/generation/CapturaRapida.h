// Quick capture: the depot, sales representative, cost centre and project picked in the
// "Captura Rápida" dialog written on every document selected in the host's list, whatever its
// type or status. A list left without a choice (or on a key of 0 or below) leaves that column of
// every document as it was. The selection is parsed before the dialog opens; an entry that is not
// an id is refused with a message and nothing is written. The write is one transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DataLayer;
}

namespace generation {

// The keys picked in the dialog; 0 where no entry was chosen.
struct QuickCaptureChoice {
    std::int32_t DepotID = 0;
    std::int32_t SalesRepContactID = 0;
    std::int32_t CostCenterID = 0;
    std::int32_t ProjectID = 0;
};

inline constexpr const char* kQuickCaptureTitle = "Captura Rápida";

// The statements the dialog's four lists are filled from (key, text), for the company and today.
std::string quickCaptureDepotSql(std::int32_t OwnedBusinessEntityID);
std::string quickCaptureSalesRepSql(std::int32_t OwnedBusinessEntityID);
// Projects running on `today` (a date serial): no begin date or one not after today, no end date
// or one not before today.
std::string quickCaptureProjectSql(double today);
std::string quickCaptureCostCenterSql();

// Writes the picked keys on the documents, in one transaction; nothing when no key is above 0.
void applyQuickCapture(engine::DataLayer& db, const std::vector<std::int32_t>& DocumentIDs,
                       const QuickCaptureChoice& choice);

// The command: asks `pick` (the dialog; nothing when cancelled) and writes the choice on the
// selection. The host's list is asked to refresh once the dialog has closed, confirmed or not.
void CapturaRapida(std::string_view AllIDs, const std::function<std::optional<QuickCaptureChoice>()>& pick);

}  // namespace generation
