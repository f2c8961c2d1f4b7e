// Ferrolin: re-registers the documents library that lies in the program's own folder with the
// registration program and tells whether that worked.
//
// The registration program is DOCUMENTS_REGSVR when set, else the regsvr of the same build; it
// is given DOCUMENTS_REGSVR_SECONDS (default 60) to finish each step.
#include <QApplication>
#include <QScreen>

#include <chrono>
#include <cstdlib>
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
    return QApplication::exec();
}
