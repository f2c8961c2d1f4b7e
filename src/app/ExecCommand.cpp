#include "ExecCommand.h"

#include <cstdlib>
#include <exception>
#include <ostream>

#include "ConsoleMessages.h"
#include "ModuleHost.h"
#include "platform/engine/Engine.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace {

constexpr const char* kUsage = "uso: suite --database ARCHIVO exec --module N [--ids 1,2,3] [--answer yes|no ...] COMANDO\n";

struct ExecArguments {
    std::int32_t module = 0;
    bool hasModule = false;
    bool hasIds = false;
    std::string ids;
    std::vector<bool> answers;
    std::string command;
};

bool parseModule(const std::string& word, std::int32_t& module) {
    double d = 0;
    if (!rt::parseNumber(word, d) || d != static_cast<double>(static_cast<std::int32_t>(d)) || d <= 0) return false;
    module = static_cast<std::int32_t>(d);
    return true;
}

// False for arguments that do not fit the usage.
bool parseArguments(const std::vector<std::string>& args, ExecArguments& out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool last = i + 1 == args.size();
        if (a == "--module") {
            if (last || !parseModule(args[++i], out.module)) return false;
            out.hasModule = true;
        } else if (a == "--ids") {
            if (last) return false;
            out.ids = args[++i];
            out.hasIds = true;
        } else if (a == "--answer") {
            // One answer or several in a row; the last word is always the command.
            bool yes = false;
            std::size_t taken = 0;
            while (i + 2 < args.size() && suite::parseAnswer(args[i + 1], yes)) {
                out.answers.push_back(yes);
                ++i;
                ++taken;
            }
            if (taken == 0) return false;
        } else if (last && !a.starts_with("--")) {
            out.command = a;
        } else {
            return false;
        }
    }
    return out.hasModule && !out.command.empty();
}

}  // namespace

int runExecCommand(const std::string& databasePath, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
    ExecArguments a;
    if (!parseArguments(args, a)) {
        err << kUsage;
        return 2;
    }
    if (databasePath.empty()) {
        err << "Falta la base de datos: " << kUsage;
        return 2;
    }
    suite::ConsoleMessageService messages(out, a.answers);
    ui::ScopedMessageService scoped(messages);
    try {
        suite::ModuleHost host(suite::openSuiteEngine(databasePath), a.module);
        if (a.hasIds) host.setSelection(a.ids);
        const rt::CallResult result = host.execute(a.command);
        if (!result.ok) {
            err << "Error " << result.errorNumber << ": " << result.errorDescription << "\n";
            return 1;
        }
        return 0;
    } catch (const rt::Error& e) {
        err << e.description() << "\n";
    } catch (const std::exception& e) {
        err << e.what() << "\n";
    }
    return 1;
}

int setUpDocumentModules(const std::string& databasePath, std::ostream& out, std::ostream& err) {
    try {
        auto eng = suite::openSuiteEngine(databasePath);
        const std::vector<std::int32_t> modules = suite::documentModules(eng->db());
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
