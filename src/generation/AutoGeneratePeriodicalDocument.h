// The due list of periodical templates (TempDocumentPeriodical, one list for every user): one row
// per occurrence of each active template since its last generation, up to today, titled by the
// template's title with its date placeholder filled in.
//
// The rebuild is one transaction: the list is emptied and written anew, or left as it was when
// the rebuild fails, so no one ever reads a half-built list. Disabled templates list nothing.
#pragma once

#include <cstdint>

namespace generation {

inline constexpr const char* kPeriodicalListTitle = "Elaboración del listado de documentos periodicos";
inline constexpr const char* kPeriodicalRowTitle = "GeneratePeriodicalDocumentTemp";

// Rebuilds the list as of Now (a date serial) and returns the number of rows written. A failure
// outside one row rolls the rebuild back and raises; a row that cannot be written is shown titled
// "GeneratePeriodicalDocumentTemp" and left out.
std::int32_t RebuildPeriodicalDueList(double Now);

// The command: rebuilds the list as of now; a failure is shown titled with kPeriodicalListTitle.
void AutoGeneratePeriodicalDocument();

}  // namespace generation
