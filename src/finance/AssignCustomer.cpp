/*
 * Moves the selected collections from the placeholder party to a customer the user picks, with a
 * single UPDATE. The selection is parsed before the question is asked, so a bad or empty list
 * never opens it, and a cancelled question ends the work before the database is touched.
 */
#include "finance/AssignCustomer.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "host/IdList.h"
#include "model/EngineAccess.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"

namespace finance {

void AssignCustomer(std::string_view AllIDs, const CustomerAsker& askCustomer) {
    try {
        std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
        if (ids.empty()) return;
        const std::optional<std::int32_t> customer = askCustomer();
        if (!customer) return;
        std::sort(ids.begin(), ids.end());
        // Duplicates would spoil the count below. For 5, 5 and 7 with one row changed, the message
        // must speak of one operation left, not two.
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

        engine::DataLayer& db = model::currentEngine().db();
        engine::Transaction unit(db);
        const int changed = db.ExecuteNonQuery(
            "UPDATE docFinancialOperation SET BusinessEntityID=? WHERE FinancialOperationID IN(" +
                document::JoinIds(ids) + ") AND DocumentTypeID=" + engine::idText(engine::documentType::kCollection) +
                " AND BusinessEntityID IN (SELECT BusinessEntityID FROM "
                "orgBusinessEntity WHERE CategoryTypeID=4)",
            {rt::Variant(*customer)});
        unit.commit();
        // The WHERE clause decides which operations qualify, so the rows it did not change are the
        // ones to report. The message waits until the change is committed.
        const std::size_t left = ids.size() - static_cast<std::size_t>(changed);
        if (left > 0)
            ui::showInfo(std::to_string(left) +
                             " de las operaciones seleccionadas no son cobros sin identificar y no se cambiaron.",
                         kAssignCustomerTitle);
    } catch (const std::exception& e) {
        model::showFailure(kAssignCustomerTitle, e);
    }
}

}  // namespace finance
