// The editor's SaveData: the document row (a new one, its docDocumentExtra row, the header
// columns, totals and statuses), the CFDi row of a 3.3 document, the lines and removed lines,
// the stock effect, the delivery status of a delivery's source, the stored taxes, the customs
// entries, the follow-up steps, the addenda values, the folio and the lot depot fix-up.
//
// It runs inside the window's one transaction around every panel's save: it asks nothing and
// shows nothing. The first failure raises, its text followed by " (Step=n)" and "SaveData" as
// its source (a step with a name of its own keeps it), so that the window rolls everything back
// and tells the user after the rollback.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Engine;
class Recordset;
}  // namespace engine

namespace editor {

class SaveView;

class DocumentSave {
public:
    DocumentSave(SaveView& view, engine::Engine& eng) : view_(view), eng_(eng) {}

    // The whole save; false when the window does not allow editing a stored document (nothing
    // is written then). A locked document (stamped, closed accounting period, cancelled) keeps
    // its lines and totals whatever the editor holds: only its header is written.
    bool SaveData();

    bool createdDocument() const noexcept { return created_; }

private:
    void run();
    void createRow(std::int32_t& id);
    void writeRow(engine::Recordset& row, std::int32_t id);
    void receiverFields();
    void cfdiData(std::int32_t id);
    void lineSteps(std::int32_t id);
    void followUps(std::int32_t id, std::int32_t destinationID);
    void addendaValues(std::int32_t id);
    void folio(std::int32_t id);
    void recheckFolio(std::int32_t id);
    void lotDepots(std::int32_t id);
    bool linesLocked(std::int32_t id);

    SaveView& view_;
    engine::Engine& eng_;
    std::string step_;  // "" before step 1
    bool created_ = false;
    bool changed_ = false;
    bool locked_ = false;
};

// The folio of the folio box formatted with the module's FolioFormat ("00000" gives "00012"
// for 12); the box's text unchanged when the format is empty or the text is not a number.
std::string formattedFolio(const std::string& folio, const std::string& format);

}  // namespace editor
