// suite: the host program. "--version" prints the version; "--classes" lists the classes
// the registry knows; "--database FILE sql STATEMENT" runs one statement on a database;
// "--new-database FILE [--demo]" creates a database and sets up its documents modules;
// "--database FILE exec --module N ... COMMAND" runs a host command of a documents module;
// without a subcommand the suite's window opens ("--screenshot FILE.png" draws it off screen).
#include <iostream>
#include <string>
#include <vector>

#include "ClassesCommand.h"
#include "ExecCommand.h"
#include "NewDatabaseCommand.h"
#include "SqlCommand.h"
#include "SuiteCommand.h"

int main(int argc, char** argv) {
    std::string database;  // global option, before the subcommand
    std::vector<std::string> windowArgs;  // the window's options
    bool otherWords = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--database" && i + 1 < argc) {
            database = argv[++i];
            continue;
        }
        if ((a == "--screenshot" || a == "--module" || a == "--open") && i + 1 < argc) {
            windowArgs.push_back(a);
            windowArgs.push_back(argv[++i]);
            continue;
        }
        if (a == "sql" && i + 2 == argc) return runSqlCommand(database, argv[i + 1], std::cout, std::cerr);
        if (a == "--version") {
            std::cout << "suite " << SUITE_VERSION << "\n";
            return 0;
        }
        if (a == "--classes") return runClassesCommand(std::cout);
        if (a == "--new-database") {
            const std::vector<std::string> args(argv + i + 1, argv + argc);
            const int rc = runNewDatabaseCommand(args, std::cout, std::cerr);
            return rc == 0 ? setUpDocumentModules(args.front(), std::cout, std::cerr) : rc;
        }
        if (a == "exec") return runExecCommand(database, {argv + i + 1, argv + argc}, std::cout, std::cerr);
        otherWords = true;
    }
    if (!otherWords) return runSuiteWindow(argc, argv, database, windowArgs);
    std::cerr << "uso: suite --version | --classes | --database ARCHIVO sql \"SENTENCIA\" | --new-database ARCHIVO [--demo]"
                 " | --database ARCHIVO exec --module N [--ids 1,2,3] [--answer yes|no ...] COMANDO"
                 " | [--database ARCHIVO] [--screenshot ARCHIVO.png [--module N] [--open ID]]\n";
    return 2;
}
