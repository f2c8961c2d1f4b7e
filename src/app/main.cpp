// suite: the host program. `suite [--database A] [--password-file F] sql "STATEMENT"` runs here,
// on the engine and SQLite alone: scripts call it often, and loading Qt and the documents library
// was two fifths of such a call. Every other command line, and every mistake in one, goes whole to
// the program's module (libsuite_window.so, app/SuiteMain.cpp), which reads it from the start.
#include <iostream>
#include <optional>
#include <string>

#include "app/SqlCommand.h"
#include "app/SuiteDatabase.h"
#include "app/UserSettings.h"
#include "platform/engine/LazyLibrary.h"
#include "runtime/Error.h"

namespace {

constinit engine::LazyLibrary windowModule{"libsuite_window.so", engine::LazyLibrary::Place::ProjectLibraries,
                                           engine::LazyLibrary::Binding::AsLinked};
constinit engine::LazyFunction<int(int, char**)> suiteMain{windowModule, "suiteMain"};

struct SqlCall {
    suite::SuiteDatabase database;
    std::string statement;
};

// The command line when it is exactly the database's options and `sql` with one statement, read as
// the module would read it; nothing otherwise.
std::optional<SqlCall> sqlCall(int argc, char** argv) {
    SqlCall call;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--database" || a == "--password-file") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return std::nullopt;
            (a == "--database" ? call.database.address : call.database.passwordFile) = argv[++i];
            continue;
        }
        if (a != "sql" || i + 2 != argc) return std::nullopt;
        call.statement = argv[i + 1];
        return call;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<SqlCall> call = sqlCall(argc, argv)) {
        std::string problem;
        const suite::SuiteDatabase database = suite::UserSettings::commandDatabase(call->database, problem);
        if (!problem.empty()) {
            std::cerr << problem << "\n";
            return 1;
        }
        return runSqlCommand(database, call->statement, std::cout, std::cerr);
    }
    int (*run)(int, char**) = nullptr;
    try {
        run = suiteMain.target();
    } catch (const rt::Error& e) {
        std::cerr << e.description() << "\n";
        return 1;
    }
    return run(argc, argv);
}
