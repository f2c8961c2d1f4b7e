// The editor's save over its widgets: editor/DocumentSave writes the document through the
// panel's save view inside the window's one transaction; the snapshot is taken once the window
// committed, and a rolled-back save puts the lines, the folio box and the editor's ids back as
// they were.
#pragma once

#include <QObject>
#include <memory>

namespace editor {

class EditorCalls;
class EditorPanel;
struct EditorState;

class SaveController : public QObject {
public:
    SaveController(EditorPanel& panel, EditorState& state, EditorCalls& calls);
    ~SaveController() override;

    // The document through DocumentSave (inside the window's transaction; raises on failure).
    void SaveData();
    // Before the window's transaction begins.
    void SaveStarting();
    // After the window committed: the generated documents' messages, the costs told once, the
    // snapshot. After it rolled back: the memory put back.
    void SaveCommitted();
    void SaveRolledBack();
    // The save recomputed product costs (told once the save has committed).
    void costsRecalculated() noexcept { costsRecalculated_ = true; }

private:
    // What a save changes in the editor's memory, put back when the window rolls the save back.
    struct SaveRestore;

    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
    std::shared_ptr<SaveRestore> saveRestore_;
    bool costsRecalculated_ = false;
};

}  // namespace editor
