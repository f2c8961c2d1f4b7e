// The header's depot and folio series rules, without the widgets: which depot is the document's,
// what the depot combo remembers on focus, whether a depot change is allowed and what it does to
// the lines, the series list that follows the depot, the selection of a stored series and the
// series typing filter (upper-case letters A-Z and Ñ only).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace editor {

// The document's depot: the from-depot for production orders (type 47) and depot documents
// (recipients 3 and 4), else the depot combo's.
std::int32_t documentDepot(std::int16_t documentTypeID, std::int16_t docRecipient, std::int32_t depot,
                           std::int32_t depotFrom);

// What the depot combo remembers when it gets the focus: -1 without lines, 0 with lines and no
// depot chosen, else the chosen depot.
std::int32_t depotOnFocus(bool hasLines, bool depotChosen, std::int32_t depot);

struct DepotChange {
    bool xmlReceivedModule = false;  // module parameter XMLRecibido "1": nothing changes
    bool dataLoaded = false;
    bool canSwitchWithProducts = false;  // installation default DocumentCanSwitchDepotWithProducts "1"
    std::int32_t depotOnFocus = 0;
    bool hasLines = false;
    bool lineDepotShown = false;  // the grid's per-line DepotID column is visible
    bool depotChosen = false;
    std::int32_t depot = 0;
};

struct DepotChangeSteps {
    bool stop = false;              // nothing at all happens
    bool allowed = false;           // the lines may follow and the series list is rebuilt
    bool newRowsDepotZero = false;  // new rows start with depot 0
    bool askReplace = false;        // "Desea remplazar el almacén en todas las líneas?"
    bool refused = false;           // "No puede cambiar de almacén si hay productos en la lista"
    bool restore = false;           // the remembered depot is selected again
    std::int32_t restoreDepot = 0;  // 0: no depot selected
};

DepotChangeSteps depotChangeSteps(const DepotChange& change);

// The series list: an empty entry, then the rows; `selected` the entry equal to the previous
// series without regard to case (a later equal row wins), -1 when none.
struct FolioPrefixList {
    std::vector<std::string> entries;
    int selected = -1;
};
FolioPrefixList folioPrefixList(const std::vector<std::string>& series, const std::string& previous);

// The entry SelectFolioPrefix selects: the first equal without regard to case, else a new last
// entry (`add` set); -1 for an empty text or an empty list.
struct FolioPrefixChoice {
    int index = -1;
    bool add = false;
};
FolioPrefixChoice selectFolioPrefix(const std::vector<std::string>& entries, const std::string& wanted);

// The typing filter of the series combo: Enter and Backspace pass, a-z and ñ become upper case,
// A-Z and Ñ pass, anything else gives 0 (dropped).
int folioPrefixKey(int code);

}  // namespace editor
