// Ferrolin: re-registers the documents library that lies in the program's own folder with the
// registration program and tells whether that worked.
//
// The registration program is DOCUMENTS_REGSVR when set, else the regsvr of the same build; it
// is given DOCUMENTS_REGSVR_SECONDS (default 60) to finish each step.
//
// With DOCUMENTS_SCRIPTED_USER set, a script sits where a person would: the program prints
// "lblResultado [red|blue]: TEXT" once the window is shown, and each line read from its standard
// input names a button to press ("cmdExit").
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "registration/tool/Form1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    const char* setRegistrar = std::getenv("DOCUMENTS_REGSVR");
    const std::string registrar = setRegistrar && *setRegistrar ? setRegistrar : FERROLIN_DEFAULT_REGSVR;
    long seconds = 60;
    if (const char* s = std::getenv("DOCUMENTS_REGSVR_SECONDS")) {
        char* end = nullptr;
        const long v = std::strtol(s, &end, 10);
        if (end && *end == '\0' && v > 0 && v <= 3600) seconds = v;
    }
    ferrolin::Form1 window(folder, registrar, std::chrono::seconds(seconds));
    window.load();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    const char* scripted = std::getenv("DOCUMENTS_SCRIPTED_USER");
    if (scripted && *scripted) {
        std::cout << "lblResultado [" << (window.outcome().red ? "red" : "blue") << "]: " << window.outcome().label
                  << std::endl;
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        QObject::connect(input, &QSocketNotifier::activated, &app, [&window, input] {
            std::string line;
            if (!std::getline(std::cin, line)) {
                input->setEnabled(false);
                return;
            }
            if (auto* button = window.findChild<QPushButton*>(QString::fromStdString(line))) button->click();
        });
    }
    return QApplication::exec();
}
