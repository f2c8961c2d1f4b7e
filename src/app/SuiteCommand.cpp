#include "app/SuiteCommand.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/CommandLineNumbers.h"
#include "app/ConsoleMessages.h"
#include "app/DocumentModulesStep.h"
#include "app/ExecCommand.h"
#include "app/ModuleHost.h"
#include "app/SpanishTranslations.h"
#include "app/SuiteWindow.h"
#include "app/UserSettings.h"
#include "platform/db/LeftoverSideFiles.h"
#include "platform/db/NewDatabase.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace {

struct Options {
    std::string screenshot;
    std::int32_t module = 0;
    std::int32_t open = -1;
    std::string problem;  // what is wrong with the arguments; empty when they are right
};

Options parse(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size() && o.problem.empty(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) {
            o.problem = "Falta el valor de " + a + ".";
            break;
        }
        const std::string& value = args[++i];
        if (a == "--screenshot") {
            if (value.empty()) o.problem = "--screenshot necesita el nombre del archivo PNG.";
            o.screenshot = value;
            continue;
        }
        std::int32_t number = 0;
        const suite::NumberWord read = suite::readWholeNumber(value, number);
        if (read != suite::NumberWord::Whole) {
            o.problem = suite::numberProblem(a, value, read);
        } else if (a == "--module") {
            if (number <= 0) o.problem = "--module: el número de módulo tiene que ser mayor que 0.";
            o.module = number;
        } else if (a == "--open") {
            if (number < 0) o.problem = "--open: el id del documento no puede ser negativo.";
            o.open = number;
        } else {
            o.problem = "Argumento desconocido: " + a;
        }
    }
    if (o.problem.empty() && (o.module != 0 || o.open >= 0) && o.screenshot.empty())
        o.problem = "--module y --open van con --screenshot.";
    return o;
}

// Makes the per-user database on first use: the catalogues, the demo company and the documents
// modules. Another program started at the same time may make it first; then this one uses it.
bool makeDefaultDatabase(const std::string& path, std::vector<std::string>& told) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    try {
        if (const std::string moved = platform::db::setAsideOrphanSideFiles(path); !moved.empty()) {
            std::cerr << moved << "\n";
            told.push_back(moved);
        }
        std::ostringstream quiet;
        platform::db::createNewDatabase(path, true, documentModulesStep(quiet));
        return true;
    } catch (const rt::Error& e) {
        if (std::filesystem::exists(path, ec)) return true;
        const std::string& said = e.description();
        if (said.find(path) != std::string::npos)
            std::cerr << said << "\n";
        else
            std::cerr << "No se pudo crear la base de datos " << path << ": " << said << "\n";
    }
    return false;
}

// The module to show first: the one asked for, else the first document module with records.
std::int32_t firstModule(engine::Engine& e, std::int32_t asked) {
    if (asked > 0) return asked;
    rt::Variant m = e.db().ExecuteScalar(
        "SELECT d.ModuleID FROM docDocument AS d INNER JOIN engModule AS m ON m.ModuleID = d.ModuleID "
        "WHERE d.DeletedOn Is Null AND m.DLL='Document' GROUP BY d.ModuleID ORDER BY Count(*) DESC, d.ModuleID");
    return m.isNull() ? 0 : rt::CLng(m);
}

// Set and not empty.
bool setInEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

}  // namespace

std::string displayMissing() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string p = platform ? platform : "";
    // Qt picks Wayland when its socket is named, else X; other platforms need neither.
    bool missing = false;
    if (p.empty())
        missing = !setInEnvironment("DISPLAY") && !setInEnvironment("WAYLAND_DISPLAY");
    else if (p.starts_with("xcb"))
        missing = !setInEnvironment("DISPLAY");
    else if (p.starts_with("wayland"))
        missing = !setInEnvironment("WAYLAND_DISPLAY");
    if (!missing) return {};
    return "La ventana de la suite necesita una pantalla y esta sesión no tiene ninguna (no hay DISPLAY ni "
           "WAYLAND_DISPLAY).\nSin pantalla, los documentos se trabajan desde la línea de órdenes con "
           "\"suite exec\" (suite --help lo explica), o se dibuja la ventana en un PNG con --screenshot.\n";
}

std::string defaultSuiteDatabase() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = std::filesystem::temp_directory_path();
    return (base / "documents" / "suite.db").string();
}

int runSuiteWindow(int& argc, char** argv, const suite::SuiteDatabase& named, const std::vector<std::string>& args) {
    const Options o = parse(args);
    if (!o.problem.empty()) {
        std::cerr << o.problem << "\n";
        std::cerr << "uso: suite [--database ARCHIVO] [--screenshot ARCHIVO.png [--module N] [--open ID]]\n";
        return 2;
    }
    // Without a screen Qt would abort in English: told in Spanish, with the way that needs none.
    if (o.screenshot.empty()) {
        if (const std::string why = displayMissing(); !why.empty()) {
            std::cerr << why;
            return 1;
        }
    }
    // The database named on the command line, else the one of the user's settings, else the
    // per-user file. Only the per-user file is made when missing: a named database that does not
    // exist is a mistake, told when it is opened.
    suite::SuiteDatabase database = named;
    if (database.empty()) {
        const suite::UserSettings settings = suite::UserSettings::read(suite::UserSettings::defaultFile());
        if (!settings.problem.empty()) {
            std::cerr << settings.problem << "\n";
            return 1;
        }
        database.address = settings.database.address;
        if (database.passwordFile.empty()) database.passwordFile = settings.database.passwordFile;
    }
    if (database.empty() && !database.passwordFile.empty()) {
        std::cerr << "--password-file es para una base de datos del servidor: nómbrela con --database.\n";
        return 2;
    }
    const bool perUser = database.empty();
    if (perUser) database.address = defaultSuiteDatabase();
    const std::string& path = database.address;
    std::error_code ec;
    std::vector<std::string> told;  // what making and opening the database moved aside, for the user
    if (perUser && !std::filesystem::exists(path, ec) && !makeDefaultDatabase(path, told)) return 1;
    if (!o.screenshot.empty()) setenv("QT_QPA_PLATFORM", "offscreen", 0);

    QApplication app(argc, argv);
    installSpanishTranslations(app);
    std::shared_ptr<engine::Engine> eng;
    try {
        eng = suite::openSuiteEngine(database, [&told](const std::string& text) {
            std::cerr << text << "\n";
            told.push_back(text);
        });
    } catch (const rt::Error& e) {
        std::cerr << e.description() << "\n";
        return 1;
    }
    ui::installFormServices(*eng);

    // Off screen nobody answers: messages go to the error stream and questions are answered No.
    suite::ConsoleMessageService console(std::cerr, {});
    std::unique_ptr<ui::ScopedMessageService> scoped;
    if (!o.screenshot.empty()) scoped = std::make_unique<ui::ScopedMessageService>(console);

    suite::SuiteWindow window(eng);
    window.resize(1180, 640);
    const std::int32_t module = firstModule(*eng, o.module);
    if (module > 0 && !window.selectModule(module) && o.module > 0) {
        std::cerr << "No existe el módulo de documentos " << o.module << ".\n";
        return 1;
    }
    window.show();
    if (o.screenshot.empty()) {
        for (const std::string& text : told) ui::showExclamation(text, "Base de datos");
        return app.exec();
    }

    if (o.open > 0 && !window.listWindow()->hasRecord(o.open)) {
        std::cerr << "No existe el documento " << o.open << " en el módulo " << window.listWindow()->moduleID()
                  << ".\n";
        return 1;
    }
    const QWidgetList before = QApplication::topLevelWidgets();
    if (o.open >= 0) window.listWindow()->openRecord(o.open);
    QApplication::processEvents();
    // The window the record opened in, when one did; else the suite's window.
    QWidget* shot = &window;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before.contains(w) && w->windowType() != Qt::ToolTip) shot = w;
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    if (!shot->grab().save(QString::fromStdString(o.screenshot), "PNG")) {
        std::cerr << "No se pudo escribir " << o.screenshot << "\n";
        return 1;
    }
    return 0;
}
