// Ferrolin: re-registers the documents library that lies in the program's own folder with the
// registration program and tells whether that worked.
//
// The registration program is DOCUMENTS_REGSVR when set, else the regsvr of the same build; it
// is given DOCUMENTS_REGSVR_SECONDS (default 60) to finish each step.
//
// With DOCUMENTS_SCRIPTED_USER set, a script sits where a person would, as under `suite exec`:
// each message box of the run is printed as "TITLE: TEXT" (and taken as read: it only has OK),
// the program prints "lblResultado [red|blue]: TEXT" once the window is shown, and each line read
// from its standard input names a button to press ("cmdExit"); the end of the input presses
// "&Salir".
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

namespace {

// A text on one line, as `suite exec` prints values: line breaks, tabs and other control
// characters written as \n, \r, \t and \xNN.
std::string oneLine(const std::string& text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7F)
            out += std::string("\\x") + hex[c >> 4] + hex[c & 15];
        else
            out += ch;
    }
    return out;
}

}  // namespace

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
    const char* scripted = std::getenv("DOCUMENTS_SCRIPTED_USER");
    if (scripted && *scripted)
        window.ShowBox = [](const ferrolin::RegistrationBox& box) {
            std::cout << box.title << ": " << oneLine(box.text) << std::endl;
        };
    window.load();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    if (scripted && *scripted) {
        std::cout << "lblResultado [" << (window.outcome().red ? "red" : "blue") << "]: " << window.outcome().label
                  << std::endl;
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        QObject::connect(input, &QSocketNotifier::activated, &app, [&window, input] {
            std::string line;
            if (!std::getline(std::cin, line)) {
                // The script ended without pressing "&Salir": the program ends as that button ends it.
                input->setEnabled(false);
                line = "cmdExit";
            }
            if (auto* button = window.findChild<QPushButton*>(QString::fromStdString(line))) button->click();
        });
    }
    return QApplication::exec();
}
