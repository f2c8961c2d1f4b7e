/*
 * Keeps unpaired headers in List1, unpaired staging columns in List2 and finished pairs in List3.
 * LoadCatalogColumns and ReadExcelColumns fill the first two by appending, so a second call on the
 * same object would duplicate entries. AutoPair and a manual selection both go through
 * MapSelected, which moves one entry out of each list into a pair, and UnmapSelectedPair reverses
 * that.
 */
#include "editor/ExcelImportPairs.h"

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/office/Workbook.h"

namespace editor {

std::string ExcelImportPairs::normalise(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == ' ') continue;
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c + 32);
            continue;
        }
        // Latin-1 letters in UTF-8 (C3 xx): capitals to small ones, then the five accented vowels bare.
        if (c == 0xC3 && i + 1 < name.size()) {
            auto next = static_cast<unsigned char>(name[i + 1]);
            // In this block a capital lies 0x20 below its small letter; 0x97 is the multiplication
            // sign and is left alone. É (C3 89) becomes A9 and then "e", while Ñ (C3 91) becomes ñ
            // and keeps its tilde.
            if (next >= 0x80 && next <= 0x9E && next != 0x97) next = static_cast<unsigned char>(next + 0x20);
            ++i;
            switch (next) {
                case 0xA1:
                    out += 'a';
                    continue;
                case 0xA9:
                    out += 'e';
                    continue;
                case 0xAD:
                    out += 'i';
                    continue;
                case 0xB3:
                    out += 'o';
                    continue;
                case 0xBA:
                    out += 'u';
                    continue;
                default:
                    out += static_cast<char>(0xC3);
                    out += static_cast<char>(next);
                    continue;
            }
        }
        out += static_cast<char>(c);
    }
    return out;
}

void ExcelImportPairs::LoadCatalogColumns(engine::Engine& eng) {
    engine::DataLayer& db = eng.db();
    engine::RecordsetRef rs = db.GetRecordset("SELECT * FROM ImportDocumentItem LIMIT 1");
    engine::requireOpen(db, rs);
    std::vector<std::string> names;
    for (int i = 0; i < rs->fieldCount(); ++i) names.push_back(rs->fieldName(i));
    // The names were copied out first, so the recordset can be released before the caption
    // lookups.
    db.Dispose(rs);
    std::int32_t language = eng.UserLanguageID();
    // The number becomes part of a column name, so one outside 1 to 5 falls back to Language1.
    if (language < 1 || language > 5) language = 1;
    const std::string expression = "Language" + std::to_string(language);
    for (const std::string& name : names) {
        if (name == "ID") continue;
        const std::string caption = engine::textOf(eng.DLookup(
            expression, "engRefMultilingual", "[Section]='ImportDocumentItem' AND ControlRef=?", {rt::Variant(name)}));
        List2.push_back({caption.empty() ? name : caption, 0});
    }
}

void ExcelImportPairs::ReadExcelColumns(const office::Workbook& book) {
    if (book.sheets.empty()) return;
    const office::Workbook::Sheet& sheet = book.sheets.front();
    for (std::uint32_t col = 1;; ++col) {
        const std::string text = office::cellText(sheet.cell(1, col));
        if (text.empty()) break;
        // The sheet column travels with the text because list positions shift as entries are
        // paired.
        List1.push_back({text, static_cast<std::int32_t>(col)});
    }
}

void ExcelImportPairs::AutoPair() {
    // MapSelected erases from both lists, so the scan starts again after each pair; List1 shrinks
    // each time, which ends the loop. With two equal headers and one matching caption, the first
    // header gets it and the second stays unpaired.
    bool found = true;
    while (found) {
        found = false;
        for (std::size_t h = 0; h < List1.size() && !found; ++h) {
            const std::string header = normalise(List1[h].text);
            for (std::size_t c = 0; c < List2.size(); ++c) {
                if (normalise(List2[c].text) != header) continue;
                selected1 = static_cast<int>(h);
                selected2 = static_cast<int>(c);
                MapSelected();
                found = true;
                break;
            }
        }
    }
}

void ExcelImportPairs::MapSelected() {
    if (selected1 >= 0 && selected1 < static_cast<int>(List1.size()) && selected2 >= 0 &&
        selected2 < static_cast<int>(List2.size())) {
        const Entry header = List1[selected1];
        // The pair keeps its two names only in this text, so UnmapSelectedPair depends on the
        // exact " = " separator.
        List3.push_back({header.text + " = " + List2[selected2].text, header.column});
        List1.erase(List1.begin() + selected1);
        List2.erase(List2.begin() + selected2);
    }
    // An emptied list gets -1, which makes the next MapSelected pair nothing.
    selected1 = List1.empty() ? -1 : 0;
    selected2 = List2.empty() ? -1 : 0;
}

bool ExcelImportPairs::UnmapSelectedPair(int index) {
    if (index < 0 || index >= static_cast<int>(List3.size())) return false;
    const Entry pair = List3[index];
    if (index == 0 && pair.text.compare(0, 4, "ID =") == 0) return false;
    const std::size_t at = pair.text.find(" = ");
    if (at == std::string::npos) return false;
    // For "Precio = Costo" the separator is at 6, giving "Precio" and, from 9, "Costo".
    List1.push_back({pair.text.substr(0, at), pair.column});
    List2.push_back({pair.text.substr(at + 3), 0});
    List3.erase(List3.begin() + index);
    return true;
}

}  // namespace editor
