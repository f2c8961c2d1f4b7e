// The editor following the addenda definition of the document's customer: the window's flags,
// the Addenda button column and the definition's line fields as grid columns. The logic is in
// editor/AddendaColumns; this controller hands it the editor's columns, grid and window.
#pragma once

#include <QObject>

namespace editor {

class EditorPanel;

class AddendaController : public QObject {
public:
    explicit AddendaController(EditorPanel& panel);

    // The window's ShowAddenda and ShowAddendaPreview, the Addenda button column and the line
    // fields as grid columns.
    void SetShowAddendaByModuleType();
    void SetShowAddenda();
    void SetShowAddendaPreview();
    void SetAddendaItemColumns();
    // Whether the customer's definition has header fields (the last SetShowAddendaByModuleType).
    bool CustomerHasHeaderAddenda = false;

private:
    EditorPanel& p_;
};

}  // namespace editor
