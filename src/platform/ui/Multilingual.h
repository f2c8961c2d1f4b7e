// Captions in the user's language from engRefMultilingual ([Section], ControlRef, Language1..5):
// controls of forms and panels, ribbon controls, and the label editor that lets a user write the
// captions of a panel's labels. Language 1 is the one the windows are written in: nothing to do.
#pragma once

#include <QString>
#include <string>
#include <string_view>

class QWidget;

namespace engine {
class Engine;
}

namespace ui {

class Ribbon;

// The caption of (section, control) in the user's language; "" when there is none. Never raises.
std::string multilingualCaption(engine::Engine& engine, std::string_view section, std::string_view controlRef);
// Sets the caption of each named control (labels, buttons, check boxes, group boxes) below
// `controls` that has a text in the user's language. Never raises.
void LoadMultilingual(engine::Engine& engine, std::string_view section, QWidget* controls);
// The ribbon's controls (Section "Ribbon", ControlRef = ControlID). Never raises.
void TranslateCmd(engine::Engine& engine, Ribbon* ribbon);

// The label editor: an edit box over each named label of the panel; Save writes the texts of the
// boxes into the user's language column (one transaction) and onto the labels; Hide removes them.
void MultilingualLoadLabelControls(QWidget* panel);
void MultilingualSaveLabelControls(engine::Engine& engine, QWidget* panel);
void MultilingualHideLabelControls(QWidget* panel);
// The edit box standing over a label, or nullptr.
QWidget* labelOverlay(QWidget* panel, const QString& labelName);

// The list of captions of a window's sections (the window and its panels), editable; OK saves
// the changed texts in one transaction.
void ShowMultilingualForm(engine::Engine& engine, QWidget* window, std::string_view title);

}  // namespace ui
