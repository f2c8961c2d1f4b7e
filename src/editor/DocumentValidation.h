// The editor's ValidData: whether the open document may be saved now. The checks run in a fixed
// order and the first refusal wins (the user is told why, the focus goes to the control to
// correct): the party, a new project, the express date, credit and overdue invoices of a new
// document, zone charges, the combo pass, the party's role row, transfers' depots, dates,
// comments and sales rep, the folio, lots and serial numbers, the party's fiscal data, then the
// remaining line checks. Any error refuses with its description (title "Validación"). The rows
// the run decides to write are written at its exit, in one transaction of their own, whatever
// its result; the editor then gets their keys.
#pragma once

#include <cstdint>

#include "editor/ValidationWrites.h"

namespace engine {
class Engine;
}

namespace editor {

class ValidationView;
struct ValidationWindow;

class DocumentValidation {
public:
    DocumentValidation(ValidationView& view, engine::Engine& eng) : view_(view), eng_(eng) {}

    // The whole run; true when the document may be saved.
    bool ValidData();

    // What the last run wrote at its exit (keys of the new rows included).
    const ValidationWrites& writes() const noexcept { return writes_; }

private:
    bool checks();
    bool partySelection(const ValidationWindow& w);
    void newProject();
    bool expressDate(const ValidationWindow& w);
    bool credit(const ValidationWindow& w);
    bool zoneCharges();
    bool comboPass();
    bool roleRows();
    bool dates(const ValidationWindow& w);
    bool fiscalData(const ValidationWindow& w);
    bool writeAtExit(bool result);
    bool refuse(const char* text, const char* title, const char* focus);

    ValidationView& view_;
    engine::Engine& eng_;
    ValidationWrites writes_;
    std::int32_t customerID_ = 0;  // the customer role of the party chosen in the list
    int projectEntry_ = -1;        // the entry step 5 added to cboProject
};

}  // namespace editor
