// Reads a workbook chosen by a user whole into memory: .xlsx through liborcus, the older .xls
// through libfreexl, the library picked by what the file holds (its first bytes), never by its
// name. Before anything is parsed the file is checked: it must exist, be a regular file, not be
// empty and stay under the size cap; an .xlsx archive may not unpack beyond its own cap. Every
// refusal raises one error whose description names the file, in Spanish, for the user.
//
//   office::Workbook book = office::readWorkbook(path, office::workbookLimits(db));
#pragma once

#include <cstdint>
#include <string>

#include "platform/office/Workbook.h"

namespace engine {
class DataLayer;
}

namespace office {

struct WorkbookLimits {
    std::uint64_t maxFileBytes = 30ull << 20;       // the file itself
    std::uint64_t maxUnpackedBytes = 300ull << 20;  // an .xlsx archive's parts, unpacked together
    // One part unpacked (a sheet, its shared texts), which the parser holds whole while it reads:
    // about 64 bytes of markup for every place a sheet may hold (kMaxSheetCells), so that a sheet
    // of blanks, or of one cell written over and over, costs no more than a full one.
    std::uint64_t maxPartBytes = 64ull << 20;
};

// The settings that hold the two caps, in whole MB.
inline constexpr const char* kWorkbookFileCapSetting = "MaxWorkbookImportMB";
inline constexpr const char* kWorkbookUnpackedCapSetting = "MaxWorkbookUnpackedMB";
// The caps as the installation's settings give them (the defaults above when missing).
WorkbookLimits workbookLimits(engine::DataLayer& db);

// The error number a refused or unreadable workbook raises (53 when the file does not exist).
inline constexpr std::int32_t kWorkbookError = 75;

// Only the sheets `choice` takes are parsed (all when it is empty); the others are listed empty.
Workbook readWorkbook(const std::string& path, const WorkbookLimits& limits = {},
                      const WorkbookSheetChoice& choice = {});

}  // namespace office
