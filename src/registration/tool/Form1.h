// The registration tool's window "Registro de Componentes": runs the registration while it
// loads, before it is shown, and then only shows the result until "&Salir".
#pragma once

#include <QWidget>
#include <chrono>
#include <functional>
#include <string>

#include "registration/tool/RegisterComponents.h"

class QLabel;
class QPushButton;

namespace ferrolin {

class Form1 : public QWidget {
    Q_OBJECT
public:
    // folder: the tool's own folder; registrar: the registration program's path.
    Form1(std::string folder, std::string registrar, std::chrono::milliseconds timeLimit, QWidget* parent = nullptr);

    // The load: runs the registration, shows its message boxes and sets the label.
    void load();
    const RegistrationOutcome& outcome() const noexcept { return outcome_; }

    // Shows one message box of the run; a message box by default (tests record them instead).
    std::function<void(const RegistrationBox&)> ShowBox;

    QLabel* lblResultado = nullptr;
    QPushButton* cmdExit = nullptr;

private:
    std::string folder_;
    std::string registrar_;
    std::chrono::milliseconds timeLimit_;
    RegistrationOutcome outcome_;
};

}  // namespace ferrolin
