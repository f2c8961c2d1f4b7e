// The three lists of the Excel line import dialog without the window: the workbook's headers,
// the staging table's columns (by caption) and the pairs between them, with the automatic pairing
// by normalised names. The dialog shows these lists and calls these steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
}
namespace office {
class Workbook;
}

namespace editor {

class ExcelImportPairs {
public:
    struct Entry {
        std::string text;
        std::int32_t column = 0;  // the workbook's column (1 for A); unused in the catalogue list
    };
    std::vector<Entry> List1;  // unpaired headers
    std::vector<Entry> List2;  // unpaired staging columns (caption, or name without caption)
    std::vector<Entry> List3;  // pairs "header = caption"
    int selected1 = -1;
    int selected2 = -1;

    // A name for comparison: blanks removed, lower case, á é í ó ú without their accents.
    static std::string normalise(const std::string& name);

    // The staging columns but "ID", captioned in the user's language.
    void LoadCatalogColumns(engine::Engine& eng);
    // Row 1 of the first sheet, from column A up to the first empty header.
    void ReadExcelColumns(const office::Workbook& book);
    // Pairs every header with the first catalogue entry of the same normalised name.
    void AutoPair();
    // Pairs the selected header with the selected catalogue entry (nothing without both), then
    // selects the first entry of each list.
    void MapSelected();
    // Puts the pair back at the ends of the two lists; the pair "ID =" in first place stays.
    // Returns whether anything changed.
    bool UnmapSelectedPair(int index);
};

}  // namespace editor
