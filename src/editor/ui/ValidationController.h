// The editor's ValidData over its widgets: the checks of editor/DocumentValidation read the
// window's members, the header controls by name and the editor's lines through a view of the
// panel; the series and project combos take typed text.
#pragma once

#include <QObject>

namespace editor {

class EditorCalls;
class EditorPanel;
struct EditorState;

class ValidationController : public QObject {
public:
    ValidationController(EditorPanel& panel, EditorState& state, EditorCalls& calls);

    // The series and project combos take typed text (a series not in the list, a new project).
    void prepareValidationControls();
    // Validation before a save; lines the checks added reach the grid.
    bool ValidData();
    // True only while the folio checks write the series into cboFolioPrefix (its click handler
    // then does nothing).
    bool SettingFolioPrefix = false;

private:
    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
};

}  // namespace editor
