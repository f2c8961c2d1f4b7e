// The editor's load and clearing: the module's shaping, the document row read into the header,
// the lines and the agenda, the new-document defaults, the lock of a stored document, the default
// party, and the change snapshot. The decisions are Qt-free (EditorLoad, NewDocumentDefaults,
// EditorSnapshot); this controller runs them step by step over the panel's widgets and window.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Engine;
class Recordset;
}  // namespace engine

namespace editor {

class EditorCalls;
class EditorPanel;
struct EditorState;

class LoadController : public QObject {
public:
    LoadController(EditorPanel& panel, EditorState& state, EditorCalls& calls);

    // The full load of a stored or a new document, and the clearing for a new one.
    void LoadData();
    void ClearData();
    // The change snapshot and whether the editor differs from it.
    std::string cadena();
    bool DataHasChanged();
    // The grids of a locked document take no edit; unlocking gives each back what it allowed.
    void lockLines(bool locked);

private:
    // Each statement runs under `step`: an error is shown titled "Documento" and the load goes on.
    void step(const std::function<void()>& statement);
    void log(const char* text);
    void readRow(engine::Engine& eng);
    void fillStoredHeader(engine::Engine& eng, engine::Recordset& row);
    void newDocumentCurrencyAndDate(engine::Engine& eng);
    void SetDefaultValues(engine::Engine& eng);
    void storedDocument(engine::Engine& eng, engine::Recordset& row);
    void newDocumentHeader(engine::Engine& eng);
    void applyLock(engine::Engine& eng);
    void defaultParty(engine::Engine& eng);
    void LoadStatusIcons();
    void closeWithoutSaving(const std::string& failure);

    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
    engine::Engine* eng_ = nullptr;           // during a load
    std::shared_ptr<engine::Recordset> row_;  // the document row during a load
    double PreviousRate = 0;
};

}  // namespace editor
