/*
 * The rules take plain values and return what the caller should do, without touching a control.
 * The depot combo's rules work in two moments: depotOnFocus gives the value to remember before the
 * user changes anything, and depotChangeSteps needs it back afterwards to judge or undo the
 * change. The series functions build the list, find an entry in it and filter typed keys.
 */
#include "editor/DepotSeries.h"

#include "model/DocumentKinds.h"
#include "runtime/Text.h"

namespace editor {

std::int32_t documentDepot(std::int16_t documentTypeID, std::int16_t docRecipient, std::int32_t depot,
                           std::int32_t depotFrom) {
    return (documentTypeID == model::DocKind::ProductionOrder || docRecipient == model::Recipient::Depot ||
            docRecipient == model::Recipient::TwoDepots)
               ? depotFrom
               : depot;
}

std::int32_t depotOnFocus(bool hasLines, bool depotChosen, std::int32_t depot) {
    if (!hasLines) return -1;
    return depotChosen ? depot : 0;
}

DepotChangeSteps depotChangeSteps(const DepotChange& c) {
    DepotChangeSteps s;
    if (c.xmlReceivedModule) {
        s.stop = true;
        return s;
    }
    // A remembered -1 means there were no lines when the combo got the focus, so there was nothing
    // to protect.
    s.allowed = !c.dataLoaded || c.canSwitchWithProducts || c.depotOnFocus == -1;
    if (s.allowed) {
        if (c.lineDepotShown) {
            if (!c.depotChosen)
                s.newRowsDepotZero = true;
            else
                s.askReplace = c.hasLines;
        }
        return s;
    }
    if (c.hasLines) {
        // No depot counts as 0 here, as in depotOnFocus, so the two compare. With 3 remembered,
        // choosing 5 is refused and 3 restored; choosing 3 again is not refused.
        const std::int32_t current = c.depotChosen ? c.depot : 0;
        s.refused = current != c.depotOnFocus;
        s.restore = true;
        s.restoreDepot = c.depotOnFocus;
    }
    return s;
}

FolioPrefixList folioPrefixList(const std::vector<std::string>& series, const std::string& previous) {
    FolioPrefixList list;
    list.entries.push_back(std::string());
    const std::string wanted = rt::LCase(rt::Trim(previous));
    for (const std::string& s : series) {
        list.entries.push_back(s);
        // The entry was just added, so its index is the size less one; the empty entry holds 0 and
        // the first series gets 1.
        if (!wanted.empty() && rt::LCase(s) == wanted) list.selected = static_cast<int>(list.entries.size()) - 1;
    }
    return list;
}

FolioPrefixChoice selectFolioPrefix(const std::vector<std::string>& entries, const std::string& wanted) {
    FolioPrefixChoice c;
    if (wanted.empty() || entries.empty()) return c;
    const std::string lowered = rt::LCase(wanted);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (rt::LCase(entries[i]) == lowered) {
            c.index = static_cast<int>(i);
            return c;
        }
    // The index is one past the present end, where the entry lands once the caller appends it.
    c.index = static_cast<int>(entries.size());
    c.add = true;
    return c;
}

int folioPrefixKey(int code) {
    if (code == 13 || code == 8) return code;
    if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
    if (code == 0xF1) return 0xD1;  // ñ -> Ñ
    if ((code >= 'A' && code <= 'Z') || code == 0xD1) return code;
    return 0;
}

}  // namespace editor
