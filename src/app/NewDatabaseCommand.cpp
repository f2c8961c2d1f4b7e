/*
 * Parses the words after "--new-database" and creates the database they name. The arguments settle
 * one SuiteDatabase, whose address and password file then serve both the creation and the caller's
 * completion step. Messages go to err and only the final confirmation to out; the return code
 * tells bad usage (2) from a failed creation (1).
 */
#include "app/NewDatabaseCommand.h"

#include <exception>
#include <ostream>

#include "platform/db/LeftoverSideFiles.h"
#include "platform/db/NewDatabase.h"
#include "runtime/Error.h"

int runNewDatabaseCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                          const std::function<void(const suite::SuiteDatabase&)>& complete,
                          const std::string& passwordFile) {
    constexpr const char* kUsage =
        "uso: suite --new-database ARCHIVO [--demo]\n"
        "     suite --new-database postgresql://SERVIDOR/BASE [--demo] [--password-file ARCHIVO]\n";
    suite::SuiteDatabase database({}, passwordFile);
    bool demo = false;
    // The address must come first: "--demo ARCHIVO" is refused because its first word starts with
    // "--".
    bool wrong = args.empty() || args[0].empty() || args[0].starts_with("--");
    for (std::size_t i = 1; i < args.size() && !wrong; ++i) {
        // A second "--demo" matches neither branch and ends as wrong usage, while a repeated
        // "--password-file" replaces the earlier one.
        if (args[i] == "--demo" && !demo) {
            demo = true;
        } else if (args[i] == "--password-file" && i + 1 < args.size() && !args[i + 1].empty()) {
            database.passwordFile = args[++i];
        } else {
            wrong = true;
        }
    }
    if (wrong) {
        err << kUsage;
        return 2;
    }
    database.address = args[0];
    if (!database.onServer() && !database.passwordFile.empty()) {
        err << "--password-file es para una base de datos del servidor (postgresql://…).\n" << kUsage;
        return 2;
    }
    const std::string& file = database.address;
    std::function<void(const std::string&)> step;
    // Left empty when the caller gave no completion, since a wrapper around an empty function
    // would throw when called. The wrapper rebuilds the SuiteDatabase from the path it is handed,
    // which may differ from the final address.
    if (complete)
        step = [&complete, &database](const std::string& path) {
            complete(suite::SuiteDatabase(path, database.passwordFile));
        };
    try {
        // A database deleted after its program was killed leaves its journals; the new one must not take them.
        if (!database.onServer())
            if (const std::string moved = platform::db::setAsideOrphanSideFiles(file); !moved.empty())
                err << moved << "\n";
        if (!platform::db::createNewDatabase(file, demo, step, database.passwordFile)) {
            err << "El archivo ya existe: " << file << "\n";
            return 1;
        }
    } catch (const rt::Error& e) {
        err << e.description() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 1;
    }
    out << "Base de datos creada: " << file << (demo ? " (con la empresa de demostración)" : "") << "\n";
    return 0;
}
