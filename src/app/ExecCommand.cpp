/*
 * Runs a script against a database, or sets up its documents modules, turning errors raised on the
 * way into a line on the error stream and exit code 1. For a script, the arguments are checked
 * before the toolkit starts and the database is opened, so a usage mistake costs nothing.
 */
#include "app/ExecCommand.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <ostream>

#include "app/ExecArguments.h"
#include "app/ExecRun.h"
#include "app/ModuleHost.h"
#include "platform/engine/Engine.h"
#include "platform/ui/EngineForms.h"
#include "runtime/Error.h"

namespace {

constexpr const char* kUsage =
    "uso: suite --database ARCHIVO exec --module N [--ids 1,2,3] [--open ID | --new] [--answer yes|no|cancel ...]"
    " [--input TEXTO] [--file RUTA] [--set NOMBRE=VALOR] [--press NOMBRE] [--print NOMBRE] COMANDO ...\n"
    "     suite --database ARCHIVO exec --module N [respuestas ...] --host MIEMBRO [ARG ...]\n";

// The toolkit's own notes (an offscreen platform's limits, a missing runtime folder) are not
// what a user would see: only its critical messages reach the error stream.
void quietToolkit(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

int runExecCommand(const suite::SuiteDatabase& database, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
    suite::ExecScript script;
    if (const std::string wrong = suite::parseExecArguments(args, script); !wrong.empty()) {
        err << wrong << "\n" << kUsage;
        return 2;
    }
    if (database.empty()) {
        err << "Falta la base de datos: " << kUsage;
        return 2;
    }
    // Dialogs and windows open off screen: nothing is drawn and no display is needed.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication keeps references to argc and argv for as long as it lives, so they are static
    // instead of temporaries.
    static int argc = 1;
    static char name[] = "suite";
    static char* argv[] = {name, nullptr};
    // Installed before the application object is built, so that notes printed during its start are
    // filtered too.
    qInstallMessageHandler(quietToolkit);
    QApplication app(argc, argv);
    try {
        // Created after the application and inside the try block, so this reference is released
        // while the application still exists.
        const auto eng = suite::openSuiteEngine(database);
        ui::installFormServices(*eng);
        // The script's own exit code is passed on unchanged.
        return suite::runExecScript(eng, script, out, err);
    } catch (const rt::Error& e) {
        err << e.description() << "\n";
    } catch (const std::exception& e) {
        err << e.what() << "\n";
    }
    return 1;
}

int setUpDocumentModules(const suite::SuiteDatabase& database, std::ostream& out, std::ostream& err) {
    try {
        auto eng = suite::openSuiteEngine(database);
        const std::vector<std::int32_t> modules = suite::documentModules(eng->db());
        // Building the host is the whole work of each pass; the object is dropped at once. An
        // error stops the loop, leaving later modules untouched and the count unprinted.
        for (std::int32_t module : modules) suite::ModuleHost host(eng, module);
        out << "Módulos de documentos preparados: " << modules.size() << "\n";
        return 0;
    } catch (const rt::Error& e) {
        err << e.description() << "\n";
    } catch (const std::exception& e) {
        err << e.what() << "\n";
    }
    return 1;
}
