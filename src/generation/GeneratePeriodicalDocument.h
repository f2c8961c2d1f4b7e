// Documents from the due list of periodical templates: for each due row chosen by the host's
// selection, a copy of its template in the row's target module, titled by the row, dated now,
// with a folio when the module requires one (never for invoices, whose folio comes when they are
// issued) and its automatic counterpart; the copied commission partners are dropped where the
// modules' "Commission" parameters differ.
//
// Each document is one transaction together with its counterpart and the deletion of its due
// row, so a second run never makes it again. The first failure rolls that document back, is
// shown titled "GeneratePeriodicalDocument" and ends the run; documents made before it stay.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "generation/FolioServices.h"

namespace generation {

inline constexpr const char* kGeneratePeriodicalTitle = "GeneratePeriodicalDocument";
inline constexpr const char* kPeriodicalSelectionTitle = "Generación de documentos periódicos";

struct PeriodicalGenerationServices : FolioServices {
    // Asks the host's main list form to refresh its list; empty when there is no such form.
    std::function<void()> refreshList;
};

// AllIDs: the selected ids; PrimaryKey: the key of the host's list ("" or "DocumentID": template
// ids, every due row of each; "DocumentTempID": due rows; anything else: nothing is done).
// Returns the number of documents made (counterparts not counted).
std::int32_t GeneratePeriodicalDocument(std::string_view AllIDs, std::string_view PrimaryKey,
                                        const PeriodicalGenerationServices& services);

}  // namespace generation
