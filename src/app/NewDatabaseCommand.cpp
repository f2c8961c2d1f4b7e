#include "app/NewDatabaseCommand.h"

#include <exception>
#include <ostream>

#include "platform/db/NewDatabase.h"
#include "runtime/Error.h"

int runNewDatabaseCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                          const std::function<void(const std::string&)>& complete) {
    const bool demo = args.size() == 2 && args[1] == "--demo";
    if (args.empty() || args[0].empty() || args[0].starts_with("--") || (args.size() == 2 && !demo) ||
        args.size() > 2) {
        err << "uso: suite --new-database ARCHIVO [--demo]\n";
        return 2;
    }
    const std::string& file = args[0];
    try {
        if (!platform::db::createNewDatabase(file, demo, complete)) {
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
