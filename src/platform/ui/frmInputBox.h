// The input box: a prompt, one line of text and Aceptar / Cancelar. A text that is blank once
// trimmed is refused ("Tiene que capturar alguna información", title "Validación") and the box
// stays open; a confirmed text is given back as typed, blanks included. Confirmed is false from
// the load until the user confirms.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/DialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {

class frmInputBox : public DialogBase {
    Q_OBJECT
public:
    explicit frmInputBox(QWidget* owner = nullptr);

    bool Confirmed = false;
    QLabel* lbl = nullptr;
    QLineEdit* txt = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // What the box answers: the text when confirmed, else "".
    std::string result() const;

protected:
    void onLoad() override;
    bool validateOk() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows a fresh box with the prompt, title and default text modally and returns its result.
std::string runInputBox(std::string_view prompt, std::string_view title, std::string_view defaultText,
                        QWidget* owner = nullptr);

}  // namespace ui
