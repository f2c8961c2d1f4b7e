// The header's depot and folio series on the editor's widgets: the depot combo's focus, pick and
// Delete key, the from/to depots, the series list and its typing filter, and the party's
// branches. The rules are DepotSeries' (Qt-free).
#pragma once

#include <QObject>
#include <cstdint>
#include <string>

namespace editor {

class EditorCalls;
class EditorPanel;
struct EditorState;

class DepotController : public QObject {
public:
    DepotController(EditorPanel& panel, EditorState& state, EditorCalls& calls);

    // Connects the depot and series controls (once, with the panel).
    void connectControls();

    // The document's depot (the from-depot for type 47 and depot documents).
    std::int32_t DepotID() const;
    // The depot change with its lines and series.
    void cboDepot_SelectionChanged();
    // The series list of the depot; a stored series selected (added when missing).
    void FillFolioPrefixCombo();
    void SelectFolioPrefix(const std::string& serie);
    // The party's branches.
    void LoadBusinessEntityDepots();
    std::int32_t DepotIDOnFocus = 0;

private:
    std::string defaultFolioPrefix(std::int32_t depot) const;

    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
};

}  // namespace editor
