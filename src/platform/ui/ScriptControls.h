// Controls as a script names them, and a person's typing, picking and clicking done on them.
//
// A name is "Owner.Control" (the owner is a dialog or a panel, named by its object name), with
// "Control(INDEX)" for a member of a control array (its object name is "Control(INDEX)"),
// "List[ROW]" for a row of a list (rows from 1), "List[ROW].Checked" for its tick, and
// "Grid[ROW].Column" for a cell of an unbound grid ("[new]" is the new-row line; the column by
// key or caption). A value goes in through the control, so its events run as they do for a
// person: a grid cell is reached as a click reaches it (the focus into the grid, then the move),
// text is typed over the old one and the focus then leaves, a combo takes the item whose text or
// item data equals the value (an editable combo also takes typed text), check boxes and ticks take
// 1/0, dates ISO YYYY-MM-DD, a list row is chosen by its text.
//
// A name that finds no control, a hidden, disabled or read-only control, a hidden grid column or a
// cell the form locks, or a value a list does not hold raise ScriptError with a message naming it.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class QWidget;

namespace ui {

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ControlName {
    std::string owner;    // "frmMail", "ucGeneral", "Window"
    std::string control;  // "txtTo", "optStatus(0)"
    bool hasRow = false;  // "[ROW]" or "[new]" follows the control
    int row = 0;          // 1-based; 0 for the new-row line
    std::string column;   // after "[ROW].": a grid column, or "Checked"
    std::string text;     // the name as written
};

// Parses a name; nullopt when it does not have one of the shapes above.
std::optional<ControlName> parseControlName(std::string_view text);

// The control below root with the name's control part; raises ScriptError when there is none.
QWidget* findScriptControl(QWidget* root, const ControlName& name);
// Enters a value as a person would; raises ScriptError (unknown, disabled, value not offered).
void enterScriptValue(QWidget* root, const ControlName& name, std::string_view value);
// Types a value into a grid cell or a text box as keystrokes, without Return and without leaving
// it: what a person does before picking from the list the typing opened (the in-grid search).
void typeScriptValue(QWidget* root, const ControlName& name, std::string_view value);
// Clicks a button, or selects a list row ("List[ROW]"); raises ScriptError.
void pressScriptControl(QWidget* root, const ControlName& name);
// What the control shows, as the script prints it; raises ScriptError for an unknown name.
std::string readScriptValue(QWidget* root, const ControlName& name);
// A value as one printed line: line breaks, tabs and other control characters are written as
// \n, \r, \t or \xNN, so that a value can never start a line of its own.
std::string printableText(std::string_view text);

// Runs what is pending for a person who waits a moment: posted and deferred events, and the
// running single-shot timers below root (every window when none) due within two seconds. No
// event loop is left running.
// A repeating timer that switches itself off after a bounded run (a deferral counted in ticks)
// carries the property kSettlingTimer = true: the moment also waits for it, up to four seconds.
void settleEvents(QWidget* root = nullptr);
inline constexpr const char* kSettlingTimer = "settlingTimer";

}  // namespace ui
